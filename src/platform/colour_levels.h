#pragma once

#include <cstdint>

#include "platform/host_interfaces.h"

namespace adcrawl::platform {

// A DAC level 0..63 as an 8-bit level 0..255; 0 stays 0 and 63 becomes 255.
// Every host uses this one mapping so the window and every export show the same colours.
constexpr std::uint8_t EightBitLevel(std::uint8_t six_bit) {
  return static_cast<std::uint8_t>(six_bit << 2 | six_bit >> 4);
}

// The palette with every level mapped to 8 bits, red, green, blue per entry.
inline Palette EightBitPalette(const Palette& palette) {
  Palette wide{};
  for (std::size_t n = 0; n < palette.size(); ++n) {
    wide[n] = EightBitLevel(palette[n]);
  }
  return wide;
}

}  // namespace adcrawl::platform
