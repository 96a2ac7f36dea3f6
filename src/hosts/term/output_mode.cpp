/*
 * Maps output modes to their option names and back through one table, so both directions agree.
 */
#include "hosts/term/output_mode.h"

#include <array>
#include <utility>

namespace adcrawl::term {
namespace {

constexpr std::array<std::pair<OutputMode, std::string_view>, 5> kNames = {{
    {OutputMode::kSixel, "sixel"},
    {OutputMode::kKitty, "kitty"},
    {OutputMode::kTrueColour, "truecolor"},
    {OutputMode::k256Colours, "256"},
    {OutputMode::k16Colours, "16"},
}};

}  // namespace

// Empty for a mode that the table lacks.
std::string_view ModeName(OutputMode mode) {
  for (const auto& [each, name] : kNames) {
    if (each == mode) {
      return name;
    }
  }
  return {};
}

// The match is exact, case included; any other text gives nullopt.
std::optional<OutputMode> ModeNamed(std::string_view name) {
  for (const auto& [mode, each] : kNames) {
    if (each == name) {
      return mode;
    }
  }
  return std::nullopt;
}

}  // namespace adcrawl::term
