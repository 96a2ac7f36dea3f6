#pragma once

#include <chrono>

#include "hosts/window/backend.h"
#include "hosts/window/window_actions.h"
#include "platform/key_queue.h"
#include "platform/real_time_clock.h"

namespace adcrawl::window {

// The steady clock, which while the program waits for the next retrace lets
// the backend handle the display's events: keys go into the queue the
// keyboard controller reads, window actions to the window, and a stop signal
// is the close request's key once. So the program's keyboard only reads.
class PumpingWallTime final : public platform::WallTime {
 public:
  PumpingWallTime(Backend& backend, platform::KeyQueue& keys, WindowActions& window)
      : backend_(backend), keys_(keys), window_(window) {}

  std::chrono::nanoseconds Now() override;
  // Throws platform::HostStop, with the reason, once the display is lost.
  void SleepUntil(std::chrono::nanoseconds when) override;

 private:
  Backend& backend_;
  platform::KeyQueue& keys_;
  WindowActions& window_;
  bool stop_sent_ = false;
};

}  // namespace adcrawl::window
