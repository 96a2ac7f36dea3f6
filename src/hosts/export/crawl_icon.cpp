#include "hosts/export/crawl_icon.h"

#include <algorithm>
#include <cstdio>
#include <stdexcept>
#include <string>

#include "hosts/export/frame_recorder.h"
#include "platform/colour_levels.h"

namespace adcrawl::exporting {
namespace {

constexpr std::uint8_t kOpaque = 0xFF;

// Keeps the screen and palette of the icon's frame.
class FrameGrab final : public FrameConsumer {
 public:
  void Add(std::uint64_t /*crawl_frame*/, platform::ScreenPixels shown,
           const platform::Palette& shown_palette) override {
    std::copy(shown.begin(), shown.end(), pixels.begin());
    palette = platform::EightBitPalette(shown_palette);
    grabbed = true;
  }
  void Finish() override {}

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
  Recording recording;
  recording.first_frame = kIconCrop.crawl_frame;
  recording.frame_count = 1;
  FrameGrab grab;
  // Only a failure line could come out here; it goes with the host's own messages.
  const int status = Record(recording, {&grab}, stderr);
  if (!grab.grabbed) {
    throw std::runtime_error("the program ended before the icon's frame, status " +
                             std::to_string(status));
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

}  // namespace adcrawl::exporting
