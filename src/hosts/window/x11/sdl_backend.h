#pragma once

#include <chrono>
#include <memory>

#include "hosts/window/backend.h"
#include "hosts/window/x11/sdl_events.h"

namespace adcrawl::window::x11 {

// The window through SDL's video, started already: on an X server, or on the
// drivers that draw without one (kmsdrm).
class SdlBackend final : public Backend {
 public:
  explicit SdlBackend(const WindowRequest& request);

  std::unique_ptr<Presenter> OpenWindow(FrameLog* log) override;
  // Xlib takes calls from several threads.
  bool ShowsOnAnyThread() const override { return on_x11_; }
  void PumpUntil(std::chrono::nanoseconds deadline, platform::KeyQueue& keys,
                 WindowActions& window) override;

 private:
  WindowRequest request_;
  bool on_x11_;
  SdlEvents events_;
};

}  // namespace adcrawl::window::x11
