#pragma once

#include <SDL_scancode.h>

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>

namespace adcrawl::window {

inline constexpr std::uint8_t kExtendedPrefix = 0xE0;
inline constexpr std::uint8_t kBreakBit = 0x80;

// The bytes a PC keyboard sends in scan code set 1 when a key goes down or up.
struct ScanCodes {
  std::array<std::uint8_t, 4> bytes{};
  std::size_t count = 0;

  std::uint8_t last() const { return bytes[count - 1]; }
};

// Nothing for host keys that a PC keyboard does not have.
std::optional<ScanCodes> ScanCodesFor(SDL_Scancode key, bool pressed);

}  // namespace adcrawl::window
