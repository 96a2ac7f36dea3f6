/*
 * Opens the window's presenter on the connection it owns and moves input on. Each pump handles
 * events until the deadline, then empties the input's keys, double-clicks and close request into
 * the key queue and the window's actions.
 */
#include "hosts/window/wayland/wayland_backend.h"

#include <stdexcept>

#include "hosts/window/wayland/kernel_scan_codes.h"
#include "hosts/window/wayland/wayland_presenter.h"

namespace adcrawl::window::wayland {

std::unique_ptr<Presenter> WaylandBackend::OpenWindow(FrameLog* log) {
  return std::make_unique<WaylandPresenter>(*connection_, request_, log);
}

void WaylandBackend::PumpUntil(std::chrono::nanoseconds deadline, platform::KeyQueue& keys,
                               WindowActions& window) {
  connection_->HandleEventsUntil(deadline);
  // HandleEventsUntil returns nothing when the connection ends, so this call is what finds out.
  if (!connection_->Pump()) {
    throw std::runtime_error(kLostWaylandDisplay);
  }
  WaylandInput& input = connection_->Input();
  for (const WaylandInput::Key& key : input.TakeKeys()) {
    keys.Send(KernelKeyScanCode(key.code, key.pressed));
  }
  for (int clicks = input.TakeDoubleClicks(); clicks > 0; --clicks) {
    window.ToggleFullscreen();
  }
  if (input.TakeCloseRequest()) {
    keys.Send(kCloseRequestCode);
  }
}

}  // namespace adcrawl::window::wayland
