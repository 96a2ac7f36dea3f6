#include "hosts/capture/progress_line.h"

#include <unistd.h>

#include <cstdio>

namespace adcrawl::capture {
namespace {

constexpr std::chrono::seconds kQuietTime{1};
constexpr std::chrono::milliseconds kUpdateInterval{100};

}  // namespace

ProgressLine::ProgressLine(std::uint64_t first_frame, std::uint64_t frame_count)
    : first_frame_(first_frame),
      frame_count_(frame_count),
      on_terminal_(isatty(STDERR_FILENO) != 0),
      start_(Clock::now()),
      next_update_(start_ + kQuietTime) {}

void ProgressLine::Add(std::uint64_t crawl_frame, const std::uint8_t*, const platform::Palette&) {
  if (!on_terminal_) {
    return;
  }
  const Clock::time_point now = Clock::now();
  if (now < next_update_) {
    return;
  }
  next_update_ = now + kUpdateInterval;
  std::fprintf(stderr, "\radcrawl-capture: frame %llu of %llu",
               static_cast<unsigned long long>(crawl_frame - first_frame_ + 1),
               static_cast<unsigned long long>(frame_count_));
  std::fflush(stderr);
  shown_ = true;
}

void ProgressLine::Finish() {
  if (shown_) {
    std::fputs("\n", stderr);
  }
}

}  // namespace adcrawl::capture
