#pragma once

#include <cstdint>

namespace adcrawl::exporting {

inline constexpr std::uint64_t kCrawlFramesPerSecond = 70;
// Browsers play shorter delays at 10 cs.
inline constexpr std::uint16_t kMinimumDelayCentiseconds = 2;

// Which of `frame_count` crawl frames the GIF shows and for how long: every
// `step`-th frame, each until the next one shown, the delays rounded so that
// their running sum stays within half a centisecond of real time. A last frame
// too short for the minimum delay is left out and its time given to the one
// before.
class GifTiming {
 public:
  GifTiming(std::uint64_t frame_count, std::uint64_t step);

  // For the frame-th recorded frame, counted from 0.
  bool Shows(std::uint64_t frame) const;
  // The delay of a shown frame, in centiseconds.
  std::uint16_t DelayOf(std::uint64_t frame) const;

 private:
  std::uint64_t EndOf(std::uint64_t frame) const;

  std::uint64_t frame_count_;
  std::uint64_t step_;
  std::uint64_t last_shown_;
};

// The step is at least this, so that every delay is kMinimumDelayCentiseconds or more.
inline constexpr std::uint64_t kMinimumGifStep = 2;

}  // namespace adcrawl::exporting
