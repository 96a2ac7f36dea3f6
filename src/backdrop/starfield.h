#pragma once

#include <cstdint>

#include "driver/program_state.h"
#include "platform/pc.h"

namespace adcrawl {

inline constexpr int kStarCount = 151;
inline constexpr std::uint8_t kStarColour = 32;

// One step of the generator; a number below bound from the upper half of the new state.
std::uint16_t RandomBelow(ProgramState& state, std::uint16_t bound);

// Plots the 151 stars, the same on every run since the generator always starts at 0.
void ScatterStars(ProgramState& state, platform::Pc& pc);

}  // namespace adcrawl
