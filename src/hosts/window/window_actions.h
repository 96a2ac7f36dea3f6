#pragma once

namespace adcrawl::window {

// What host events can ask of the window, once it is open.
class WindowActions {
 public:
  virtual ~WindowActions() = default;
  virtual void ToggleFullscreen() = 0;
  virtual void Relayout() = 0;
};

}  // namespace adcrawl::window
