/*
 * Rewrites one terminal line with the frame count, at most once per interval after an initial
 * quiet time. Add keeps the count and the clock, Show draws, and shown_width_ records whether a
 * line is there for Finish to end or the destructor to erase.
 */
#include "hosts/capture/cli/progress_line.h"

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

ProgressLine::~ProgressLine() {
  if (shown_width_ > 0) {
    std::fprintf(terminal_.out, "\r%*s\r", shown_width_, "");
    std::fflush(terminal_.out);
  }
}

ProgressLine::Terminal ProgressLine::StandardError() {
  return {isatty(STDERR_FILENO) != 0 ? stderr : nullptr};
}

void ProgressLine::Add(std::uint64_t crawl_frame, platform::ScreenPixels,
                       const platform::Palette&) {
  // Counted even when nothing is drawn, so Finish can show the final number.
  frames_seen_ = crawl_frame - first_frame_ + 1;
  if (terminal_.out == nullptr) {
    return;
  }
  const Clock::time_point now = terminal_.now();
  if (now < next_update_) {
    return;
  }
  next_update_ = now + kUpdateInterval;
  Show();
}

void ProgressLine::Finish() {
  if (shown_width_ > 0) {
    Show();
    std::fputs("\n", terminal_.out);
    // Zero tells the destructor to leave the finished line alone.
    shown_width_ = 0;
  }
}

void ProgressLine::Show() {
  // The carriage return takes no column, hence the minus one: "adcrawl-capture: frame 5 of 780" is
  // 31 wide.
  shown_width_ = std::fprintf(terminal_.out, "\radcrawl-capture: frame %llu of %llu",
                              static_cast<unsigned long long>(frames_seen_),
                              static_cast<unsigned long long>(frame_count_)) -
                 1;
  std::fflush(terminal_.out);
}

}  // namespace adcrawl::capture
