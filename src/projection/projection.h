#pragma once

#include <cstdint>

#include "driver/program_state.h"

namespace adcrawl {

inline constexpr std::uint16_t kTrapezoidRows = 80;
inline constexpr int kSampleCount = 13040;
inline constexpr std::uint16_t kClosingTarget = 64000;  // first byte past the visible screen

// Canvas column shown by sample j of trapezoid row i: the nearest to 20j / i.
std::uint16_t SourceColumn(std::uint16_t i, std::uint16_t j);

// Fills entries 0 to 13,039 of both sample tables, row by row, left to right.
void BuildProjection(ProgramState& state);

}  // namespace adcrawl
