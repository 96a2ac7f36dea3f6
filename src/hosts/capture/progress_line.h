#pragma once

#include <chrono>
#include <cstdio>
#include <functional>

#include "hosts/capture/frame_consumer.h"

namespace adcrawl::capture {

// "frame k of n" on a terminal, once an export has run for a second, so that
// long exports show they are alive. It only ever watches the frames.
class ProgressLine final : public FrameConsumer {
 public:
  using Clock = std::chrono::steady_clock;

  struct Terminal {
    std::FILE* out = nullptr;  // nothing is shown without one
    std::function<Clock::time_point()> now = Clock::now;
  };

  ProgressLine(std::uint64_t first_frame, std::uint64_t frame_count, Terminal terminal);

  void Add(std::uint64_t crawl_frame, platform::ScreenPixels, const platform::Palette&) override;
  void Finish() override;

  // Standard error when it is a terminal.
  static Terminal StandardError();

 private:
  std::uint64_t first_frame_;
  std::uint64_t frame_count_;
  Terminal terminal_;
  Clock::time_point next_update_;
  bool shown_ = false;
};

}  // namespace adcrawl::capture
