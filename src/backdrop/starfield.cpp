/*
 * Steps a generator held in the program state and plots stars at the offsets it yields.
 */
#include "backdrop/starfield.h"

#include "driver/counted_loop.h"

namespace adcrawl {
namespace {

constexpr std::uint32_t kMultiplier = 0x08088405;

}  // namespace

std::uint16_t RandomBelow(ProgramState& state, std::uint16_t bound) {
  state.RandomSeed = state.RandomSeed * kMultiplier + 1;
  // From seed 0 the first state is 1, whose upper half gives 0; bound must not be 0.
  return static_cast<std::uint16_t>((state.RandomSeed >> 16) % bound);
}

void ScatterStars(ProgramState& state, platform::Pc& pc) {
  CountFromTo(state.I, 0, kStarCount - 1,
              [&] { pc.VideoMemory()[RandomBelow(state, platform::kVisibleBytes)] = kStarColour; });
}

}  // namespace adcrawl
