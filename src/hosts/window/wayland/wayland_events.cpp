/*
 * Serves the emulated PC's keyboard and clock from one Wayland connection. Each keyboard read
 * pumps events without waiting, passes on the keys, clicks and close request they left, and takes
 * the queue's byte; each sleep handles events until its time comes.
 */
#include "hosts/window/wayland/wayland_events.h"

#include "hosts/window/stop_signals.h"
#include "hosts/window/wayland/kernel_scan_codes.h"

namespace adcrawl::window::wayland {

std::uint8_t WaylandEvents::LastByte(std::uint64_t retraces_begun, std::uint8_t held) {
  NoteProgress();
  if (!connection_.Pump()) {
    throw platform::HostStop{kLostWaylandDisplay};
  }
  WaylandInput& input = connection_.Input();
  for (const WaylandInput::Key& key : input.TakeKeys()) {
    keys_.Send(KernelKeyScanCode(key.code, key.pressed));
  }
  for (int clicks = input.TakeDoubleClicks(); clicks > 0; --clicks) {
    window_.ToggleFullscreen();
  }
  if (input.TakeCloseRequest()) {
    keys_.Send(kCloseRequestCode);
  }
  held = keys_.LastByte(retraces_begun, held);
  // A stop request takes the place of whatever byte the queue gave.
  return StopRequested() ? kCloseRequestCode : held;
}

std::chrono::nanoseconds WaylandWallTime::Now() {
  return std::chrono::steady_clock::now().time_since_epoch();
}

void WaylandWallTime::SleepUntil(std::chrono::nanoseconds when) {
  connection_.HandleEventsUntil(when);
}

}  // namespace adcrawl::window::wayland
