#pragma once

#include <chrono>
#include <memory>

#include "hosts/window/backend.h"
#include "hosts/window/wayland/wayland_connection.h"

namespace adcrawl::window::wayland {

// The window of adcrawl's own on a Wayland compositor. The compositor's
// events are handled as they come while the program waits for the next
// retrace, so the window sends its next picture the moment the compositor
// has shown the last, not a frame later; the seat's keys go into the key
// queue as set-1 scan codes and double-clicks toggle fullscreen.
class WaylandBackend final : public Backend {
 public:
  WaylandBackend(std::unique_ptr<WaylandConnection> connection, const WindowRequest& request)
      : connection_(std::move(connection)), request_(request) {}

  std::unique_ptr<Presenter> OpenWindow(FrameLog* log) override;
  // The window is drawn in where its events come, on the program's thread.
  bool ShowsOnAnyThread() const override { return false; }
  void PumpUntil(std::chrono::nanoseconds deadline, platform::KeyQueue& keys,
                 WindowActions& window) override;

 private:
  std::unique_ptr<WaylandConnection> connection_;
  WindowRequest request_;
};

}  // namespace adcrawl::window::wayland
