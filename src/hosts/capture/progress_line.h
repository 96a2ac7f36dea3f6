#pragma once

#include <chrono>

#include "hosts/capture/frame_consumer.h"

namespace adcrawl::capture {

// "frame k of n" on a terminal's stderr, once an export has run for a second,
// so that long exports show they are alive. It only ever watches the frames.
class ProgressLine final : public FrameConsumer {
 public:
  ProgressLine(std::uint64_t first_frame, std::uint64_t frame_count);

  void Add(std::uint64_t crawl_frame, const std::uint8_t*, const platform::Palette&) override;
  void Finish() override;

 private:
  using Clock = std::chrono::steady_clock;

  std::uint64_t first_frame_;
  std::uint64_t frame_count_;
  bool on_terminal_;
  Clock::time_point start_;
  Clock::time_point next_update_;
  bool shown_ = false;
};

}  // namespace adcrawl::capture
