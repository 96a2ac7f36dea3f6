#include "hosts/export/crawl_icon.h"

#include <algorithm>
#include <cstdio>
#include <stdexcept>
#include <string>

#include "driver/run_program.h"
#include "platform/colour_levels.h"
#include "platform/pc.h"
#include "platform/scripted_keys.h"
#include "platform/simulated_clock.h"

namespace adcrawl::icon {
namespace {

constexpr std::uint8_t kOpaque = 0xFF;

// Keeps the screen and palette of the icon's frame, then stops the program.
class FrameGrab final : public platform::DisplaySink {
 public:
  void ShowFrame(const platform::Frame& frame) override {
    if (!ShowsCrawlFrame(frame.retrace) || FrameShownAt(frame.retrace) != kIconCrop.crawl_frame) {
      return;
    }
    std::copy(frame.pixels.begin(), frame.pixels.end(), pixels.begin());
    palette = platform::EightBitPalette(*frame.palette);
    grabbed = true;
    throw platform::HostStop{};
  }

  std::vector<std::uint8_t> pixels = std::vector<std::uint8_t>(platform::kVisibleBytes);
  platform::Palette palette{};
  bool grabbed = false;
};

// The crop pixel under the centre of icon pixel `index` of `size`.
int UnderCentre(int index, int size) { return (2 * index + 1) * kIconCrop.side / (2 * size); }

}  // namespace

CrawlIcon DrawCrawlIcon(int size) {
  if (size < 1) {
    throw std::invalid_argument("icon size " + std::to_string(size));
  }
  // cppcheck misses that the clock initialises its own members.
  // cppcheck-suppress unassignedVariable
  platform::SimulatedRetraceClock clock;
  platform::ScriptedKeys no_keys;
  FrameGrab grab;
  // Only a failure line could come out here; it goes with the host's own messages.
  platform::FileConsole console(stderr);
  platform::Pc pc({clock, no_keys, grab, console});
  const RunOutcome outcome = RunProgram(pc);
  console.Flush();
  if (!grab.grabbed) {
    throw std::runtime_error("the program ended before the icon's frame, status " +
                             std::to_string(outcome.status.value_or(-1)));
  }
  CrawlIcon icon{size, std::vector<std::uint8_t>(static_cast<std::size_t>(size) * size * 4)};
  auto out = icon.rgba.begin();
  for (int y = 0; y < size; ++y) {
    const int row = kIconCrop.top + UnderCentre(y, size);
    for (int x = 0; x < size; ++x) {
      const int column = kIconCrop.left + UnderCentre(x, size);
      const std::uint8_t index =
          grab.pixels[static_cast<std::size_t>(row) * platform::kScreenWidth + column];
      const auto colour = grab.palette.begin() + index * 3;
      out = std::copy(colour, colour + 3, out);
      *out++ = kOpaque;
    }
  }
  return icon;
}

}  // namespace adcrawl::icon
