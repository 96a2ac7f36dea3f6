/*
 * Redraws one terminal line in place as frames go by, at most once per update interval. The
 * constructor sets the time of the first update, Add moves it on, and Finish ends the line if one
 * was drawn.
 */
#include "hosts/capture/progress_line.h"

#include <unistd.h>

namespace adcrawl::capture {
namespace {

constexpr std::chrono::seconds kQuietTime{1};
constexpr std::chrono::milliseconds kUpdateInterval{100};

}  // namespace

ProgressLine::ProgressLine(std::uint64_t first_frame, std::uint64_t frame_count, Terminal terminal)
    : first_frame_(first_frame), frame_count_(frame_count), terminal_(std::move(terminal)) {
  if (terminal_.out != nullptr) {
    next_update_ = terminal_.now() + kQuietTime;
  }
}

ProgressLine::Terminal ProgressLine::StandardError() {
  return {isatty(STDERR_FILENO) != 0 ? stderr : nullptr};
}

void ProgressLine::Add(std::uint64_t crawl_frame, platform::ScreenPixels,
                       const platform::Palette&) {
  if (terminal_.out == nullptr) {
    return;
  }
  const Clock::time_point now = terminal_.now();
  if (now < next_update_) {
    return;
  }
  next_update_ = now + kUpdateInterval;
  // The carriage return overwrites the previous count; frame 250 of a run starting at 200 shows as
  // 51.
  std::fprintf(terminal_.out, "\radcrawl-capture: frame %llu of %llu",
               static_cast<unsigned long long>(crawl_frame - first_frame_) + 1,
               static_cast<unsigned long long>(frame_count_));
  // Without a newline, the text could otherwise sit in the stream's buffer.
  std::fflush(terminal_.out);
  shown_ = true;
}

void ProgressLine::Finish() {
  if (shown_) {
    std::fputs("\n", terminal_.out);
  }
}

}  // namespace adcrawl::capture
