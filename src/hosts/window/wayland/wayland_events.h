#pragma once

#include <cstdint>

#include "hosts/window/wayland/wayland_connection.h"
#include "hosts/window/window_actions.h"
#include "platform/host_interfaces.h"
#include "platform/key_queue.h"
#include "platform/real_time_clock.h"

namespace adcrawl::window::wayland {

// The keyboard of the emulated PC on a Wayland compositor: at every read of
// its data port, handles the connection's events, queueing the seat's keys as
// set-1 scan codes and passing double-clicks on to the window, and hands the
// program the queue's next byte. A request to close the window and the stop
// signals reach it as HostEvents sends them.
class WaylandEvents final : public platform::KeySource {
 public:
  WaylandEvents(WaylandConnection& connection, WindowActions& window)
      : connection_(connection), window_(window) {}

  // Throws platform::HostStop once the connection has ended.
  std::uint8_t LastByte(std::uint64_t retraces_begun, std::uint8_t held) override;

 private:
  WaylandConnection& connection_;
  WindowActions& window_;
  platform::KeyQueue keys_;
};

// The steady clock, which while the program waits for the next retrace
// handles the compositor's events as they come: the window sends its next
// picture the moment the compositor has shown the last, not a frame later.
class WaylandWallTime final : public platform::WallTime {
 public:
  explicit WaylandWallTime(WaylandConnection& connection) : connection_(connection) {}

  std::chrono::nanoseconds Now() override;
  void SleepUntil(std::chrono::nanoseconds when) override;

 private:
  WaylandConnection& connection_;
};

}  // namespace adcrawl::window::wayland
