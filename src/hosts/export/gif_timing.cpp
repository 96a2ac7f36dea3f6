/*
 * Works out which frames a GIF shows and how long each stays, all from the last shown frame that
 * the constructor settles.
 */
#include "hosts/export/gif_timing.h"

#include <algorithm>

namespace adcrawl::exporting {
namespace {

constexpr std::uint64_t kCentisecondsPerSecond = 100;

// Real time at the start of crawl frame n, rounded to centiseconds.
std::uint64_t CentisecondsAt(std::uint64_t n) {
  // Half the divisor is added to round to the nearest: frame 2 gives 235 / 70 = 3.
  return (n * kCentisecondsPerSecond + kCrawlFramesPerSecond / 2) / kCrawlFramesPerSecond;
}

bool LongEnough(std::uint64_t frames) {
  return frames * kCentisecondsPerSecond >= kMinimumDelayCentiseconds * kCrawlFramesPerSecond;
}

}  // namespace

GifTiming::GifTiming(std::uint64_t frame_count, std::uint64_t step)
    : frame_count_(frame_count), step_(step) {
  last_shown_ = frame_count == 0 ? 0 : (frame_count - 1) / step * step;
  // With 9 frames and step 4, frame 8 would last one frame, too short, so frame 4 becomes the last
  // and lasts five.
  if (last_shown_ > 0 && !LongEnough(frame_count - last_shown_)) {
    last_shown_ -= step;
  }
}

bool GifTiming::Shows(std::uint64_t frame) const {
  // The last test turns down frame 0 when there are no frames.
  return frame % step_ == 0 && frame <= last_shown_ && frame < frame_count_;
}

std::uint64_t GifTiming::EndOf(std::uint64_t frame) const {
  return frame == last_shown_ ? frame_count_ : frame + step_;
}

std::uint16_t GifTiming::DelayOf(std::uint64_t frame) const {
  const std::uint64_t delay = CentisecondsAt(EndOf(frame)) - CentisecondsAt(frame);
  return static_cast<std::uint16_t>(std::max<std::uint64_t>(delay, kMinimumDelayCentiseconds));
}

}  // namespace adcrawl::exporting
