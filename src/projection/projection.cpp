#include "projection/projection.h"

#include <algorithm>
#include <array>

#include "driver/counted_loop.h"

namespace adcrawl {
namespace {

constexpr int kScreenWidth = 320;
constexpr int kRowAboveTrapezoid = 119;
constexpr int kCentreLeft = 159;

// The crawl has always rounded these halves of rows 24 and 48 down, where every
// other half rounds up; the picture keeps them. Values are the whole part of 20j / i.
constexpr std::array<std::uint16_t, 2> kRowsWithLowHalves = {24, 48};
constexpr std::array<std::uint16_t, 6> kHalvesRoundedDown = {7, 12, 27, 52, 57, 62};

bool RoundsHalfDown(std::uint16_t i, std::uint16_t j) {
  const int twice = 40 * j;  // 2 * 20j; a half when twice / i is odd and exact
  if (twice % i != 0 || (twice / i) % 2 == 0) {
    return false;
  }
  const auto whole = static_cast<std::uint16_t>(twice / i / 2);
  return std::find(kRowsWithLowHalves.begin(), kRowsWithLowHalves.end(), i) !=
             kRowsWithLowHalves.end() &&
         std::find(kHalvesRoundedDown.begin(), kHalvesRoundedDown.end(), whole) !=
             kHalvesRoundedDown.end();
}

}  // namespace

std::uint16_t SourceColumn(std::uint16_t i, std::uint16_t j) {
  const auto nearest = static_cast<std::uint16_t>((40 * j + i) / (2 * i));
  return RoundsHalfDown(i, j) ? static_cast<std::uint16_t>(nearest - 1) : nearest;
}

void BuildProjection(ProgramState& state) {
  state.K = 0;
  CountFromTo(state.I, 1, kTrapezoidRows, [&] {
    CountFromTo(state.J, 0, static_cast<std::uint16_t>(4 * state.I), [&] {
      const std::uint16_t i = state.I;
      const std::uint16_t j = state.J;
      const int target = j == 4 * i
                             ? kClosingTarget
                             : kScreenWidth * (kRowAboveTrapezoid + i) + kCentreLeft - 2 * i + j;
      state.SourceTable[state.K] =
          static_cast<std::uint16_t>(kCanvasWidth * i + SourceColumn(i, j));
      state.TargetTable[state.K] = static_cast<std::uint16_t>(target);
      ++state.K;
    });
  });
}

}  // namespace adcrawl
