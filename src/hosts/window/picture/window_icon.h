#pragma once

#include <cstdint>
#include <span>

namespace adcrawl::window::picture {

// The window's icon: `size` x `size` pixels, row by row, red, green, blue and
// alpha a byte each. It is drawn when adcrawl is built, by the code that draws
// the installed icons, so that the window runs no second program to draw it.
struct WindowIcon {
  int size = 0;
  std::span<const std::uint8_t> rgba;
};

WindowIcon BuiltInIcon();

}  // namespace adcrawl::window::picture
