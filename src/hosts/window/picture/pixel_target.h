#pragma once

#include <cstdint>

#include "hosts/window/picture/picture_layout.h"

namespace adcrawl::window::picture {

inline constexpr int kBytesPerPixel = 4;

// Pixels of 32 bits, each colour a whole byte at its shift; `opaque` is set in
// every pixel besides the colour (an alpha byte a format has).
struct PixelFormat {
  int red_shift = 16;
  int green_shift = 8;
  int blue_shift = 0;
  std::uint32_t opaque = 0;

  bool operator==(const PixelFormat&) const = default;
};

// Memory a picture is drawn in: `size.height` rows of `size.width` pixels,
// `pitch` bytes apart.
struct PixelTarget {
  std::uint8_t* pixels = nullptr;
  int pitch = 0;
  PixelSize size;
  PixelFormat format;
};

}  // namespace adcrawl::window::picture
