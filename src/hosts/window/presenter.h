#pragma once

#include "hosts/window/window_actions.h"
#include "platform/host_interfaces.h"

namespace adcrawl::window {

// The window the emulated screen is shown in, on whichever display.
class Presenter : public WindowActions {
 public:
  // Throws std::runtime_error once the window is lost.
  virtual void Show(platform::ScreenPixels pixels, const platform::Palette& palette) = 0;
};

}  // namespace adcrawl::window
