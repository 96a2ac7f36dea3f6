#pragma once

#include <optional>
#include <string_view>

namespace adcrawl::term {

// How the picture reaches the terminal: real pixels, or two pixels a
// character cell in half blocks of 24-bit, 256 or 16 colours.
enum class OutputMode { kSixel, kKitty, kTrueColour, k256Colours, k16Colours };

// "sixel", "kitty", "truecolor", "256", "16": as --mode names them.
std::string_view ModeName(OutputMode mode);
std::optional<OutputMode> ModeNamed(std::string_view name);

inline bool IsPixelMode(OutputMode mode) {
  return mode == OutputMode::kSixel || mode == OutputMode::kKitty;
}

}  // namespace adcrawl::term
