#pragma once

#include <cstdint>

namespace adcrawl::platform {

// Scan code set 1, as the keyboard sends it: a key going down sends its make
// code, below the break bit; going up, the same code with the break bit set.
inline constexpr std::uint8_t kBreakBit = 0x80;
inline constexpr std::uint8_t kSpaceMakeCode = 0x39;
inline constexpr std::uint8_t kEnterMakeCode = 0x1C;
inline constexpr std::uint8_t kEscapeMakeCode = 0x01;
// Print Screen sends E0 2A E0 37 and, released, E0 B7 E0 AA: its fake shift
// goes round it, so the controller ends up with 37 and AA.
inline constexpr std::uint8_t kPrintScreenMakeCode = 0x37;
inline constexpr std::uint8_t kPrintScreenLastBreakCode = 0xAA;
// Keyboards with keys beyond the usual 102 send make codes of their own for
// them, and software that knows nothing of a key still sees a key go down. A
// host key a host has no code for is such a key: it sends 55, which no key of
// the usual 102 uses.
inline constexpr std::uint8_t kUnknownKeyMakeCode = 0x55;

constexpr bool IsMakeCode(std::uint8_t code) { return code < kBreakBit; }
constexpr std::uint8_t BreakCode(std::uint8_t make_code) {
  return static_cast<std::uint8_t>(make_code | kBreakBit);
}

}  // namespace adcrawl::platform
