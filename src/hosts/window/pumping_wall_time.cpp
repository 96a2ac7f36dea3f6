/*
 * Waits by letting the backend pump events, noting progress before and after for the watchdog.
 */
#include "hosts/window/pumping_wall_time.h"

#include <stdexcept>

#include "hosts/window/stop_signals.h"

namespace adcrawl::window {

std::chrono::nanoseconds PumpingWallTime::Now() {
  return std::chrono::steady_clock::now().time_since_epoch();
}

void PumpingWallTime::SleepUntil(std::chrono::nanoseconds when) {
  NoteProgress();
  try {
    backend_.PumpUntil(when, keys_, window_);
  } catch (const std::runtime_error& error) {
    throw platform::HostStop{error.what()};
  }
  NoteProgress();
  // Tested after the pump, so a signal that arrives during the wait is passed on as soon as it
  // ends.
  if (StopRequested() && !stop_sent_) {
    keys_.Send(kCloseRequestCode);
    stop_sent_ = true;
  }
}

}  // namespace adcrawl::window
