#pragma once

#include <cstdint>

namespace adcrawl::platform {

// Scan code set 1, as the keyboard sends it: a key going down sends its make
// code, below the break bit; going up, the same code with the break bit set.
inline constexpr std::uint8_t kBreakBit = 0x80;
inline constexpr std::uint8_t kSpaceMakeCode = 0x39;
inline constexpr std::uint8_t kEnterMakeCode = 0x1C;

constexpr bool IsMakeCode(std::uint8_t code) { return code < kBreakBit; }
constexpr std::uint8_t BreakCode(std::uint8_t make_code) {
  return static_cast<std::uint8_t>(make_code | kBreakBit);
}

}  // namespace adcrawl::platform
