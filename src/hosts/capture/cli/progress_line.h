#pragma once

#include <chrono>
#include <cstdio>
#include <functional>

#include "hosts/export/frame_consumer.h"

namespace adcrawl::capture {

// "frame k of n" on a terminal, once an export has run for a second, so that
// long exports show they are alive. It only ever watches the frames. Finished,
// it shows the last frame's count; dropped unfinished, it clears its line for
// the message that follows.
class ProgressLine final : public exporting::FrameConsumer {
 public:
  using Clock = std::chrono::steady_clock;

  struct Terminal {
    std::FILE* out = nullptr;  // nothing is shown without one
    std::function<Clock::time_point()> now = Clock::now;
  };

  ProgressLine(std::uint64_t first_frame, std::uint64_t frame_count, Terminal terminal);
  ~ProgressLine() override;
  ProgressLine(const ProgressLine&) = delete;
  ProgressLine& operator=(const ProgressLine&) = delete;

  void Add(std::uint64_t crawl_frame, platform::ScreenPixels, const platform::Palette&) override;
  void Finish() override;

  // Standard error when it is a terminal.
  static Terminal StandardError();

 private:
  void Show();

  std::uint64_t first_frame_;
  std::uint64_t frame_count_;
  Terminal terminal_;
  Clock::time_point next_update_;
  std::uint64_t frames_seen_ = 0;
  int shown_width_ = 0;  // of the line on the terminal; 0 when none is
};

}  // namespace adcrawl::capture
