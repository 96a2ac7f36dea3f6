#pragma once

#include <cstdint>

#include "platform/scan_codes.h"

namespace adcrawl::window {

// A request to close the window, SIGINT, SIGTERM or SIGHUP reaches the program
// as this key going down.
inline constexpr std::uint8_t kCloseRequestCode = platform::kEscapeMakeCode;

// What host events can ask of the window, once it is open.
class WindowActions {
 public:
  virtual ~WindowActions() = default;
  virtual void ToggleFullscreen() = 0;
  // Fits the picture to the window's size and draws it whole again.
  virtual void Relayout() = 0;
  // The window moved or took a new size, or its frame changed.
  virtual void KeepOnScreen() = 0;
};

}  // namespace adcrawl::window
