#include "hosts/export/fullest_text_frame.h"

#include <algorithm>
#include <cstdio>
#include <optional>

#include "driver/crawl_loop.h"
#include "hosts/export/frame_consumer.h"
#include "hosts/export/frame_recorder.h"
#include "projection/projection.h"

namespace adcrawl::exporting {
namespace {

// The trapezoid's rows are the screen's lowest.
constexpr int kFirstTrapezoidRow = platform::kScreenHeight - kTrapezoidRows;

// Text on the screen: the trapezoid's pixels in its row's shade of ink, as the
// frame loop draws ink (1 + the trapezoid row, counted from 1).
class TextPixelCounter final : public FrameConsumer {
 public:
  void Add(std::uint64_t crawl_frame, platform::ScreenPixels pixels,
           const platform::Palette&) override {
    int count = 0;
    for (int row = 1; row <= kTrapezoidRows; ++row) {
      const auto ink = static_cast<std::uint8_t>(1 + row);
      const auto line = pixels.subspan(
          static_cast<std::size_t>(kFirstTrapezoidRow + row - 1) * platform::kScreenWidth,
          platform::kScreenWidth);
      count += static_cast<int>(std::count(line.begin(), line.end(), ink));
    }
    if (count > most_) {
      most_ = count;
      fullest_ = crawl_frame;
    }
  }
  void Finish() override {}

  std::uint64_t fullest() const { return fullest_; }

 private:
  int most_ = -1;
  std::uint64_t fullest_ = 0;
};

}  // namespace

std::uint64_t FullestTextFrame(const OwnMessage* message) {
  Recording recording;
  recording.frame_count = kFramesPerCycle - 1;
  if (message) {
    recording.own_message = *message;
  }
  TextPixelCounter counter;
  Record(recording, {&counter}, stdout);
  return counter.fullest();
}

}  // namespace adcrawl::exporting
