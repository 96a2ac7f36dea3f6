#include "hosts/window/frame_log.h"

#include <chrono>

namespace adcrawl::window {

void FrameLog::Record(std::uint64_t retrace, std::uint64_t pictures) {
  const auto now = std::chrono::steady_clock::now().time_since_epoch();
  // Flushed at once, so a reader sees every picture shown so far.
  file_ << retrace << ' ' << std::chrono::nanoseconds(now).count() << ' ' << pictures << std::endl;
}

}  // namespace adcrawl::window
