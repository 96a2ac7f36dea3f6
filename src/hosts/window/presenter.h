#pragma once

#include <cstdint>

#include "hosts/window/window_actions.h"
#include "platform/host_interfaces.h"

namespace adcrawl::window {

// The window the emulated screen is shown in, on whichever display.
class Presenter : public WindowActions {
 public:
  // Shows the picture, the program's `made`th, or a newer one in its place.
  // Throws std::runtime_error once the window is lost.
  virtual void Show(const platform::Frame& frame, std::uint64_t made) = 0;
};

}  // namespace adcrawl::window
