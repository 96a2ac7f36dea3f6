/*
 * Pins the random sequence and the star positions drawn from it. A new ProgramState starts with
 * seed 0, so StarOffsets can repeat, outside the machine, the draws that ScatterStars makes, and
 * the last test compares the two on the screen.
 */
#include "backdrop/starfield.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <set>
#include <vector>

#include "support/test_pc.h"

namespace adcrawl {
namespace {

std::vector<std::uint16_t> StarOffsets() {
  ProgramState state;
  std::vector<std::uint16_t> offsets;
  offsets.reserve(kStarCount);
  for (int star = 0; star < kStarCount; ++star) {
    offsets.push_back(RandomBelow(state, 64000));
  }
  return offsets;
}

TEST(RandomBelowTest, SeedAfterChosenCalls) {
  ProgramState state;
  EXPECT_EQ(state.RandomSeed, 0U);
  RandomBelow(state, 64000);
  EXPECT_EQ(state.RandomSeed, 1U);
  RandomBelow(state, 64000);
  // The first two steps fit seed * 134775813 + 1: 0 gives 1, and 1 gives 134775814.
  EXPECT_EQ(state.RandomSeed, 134775814U);
  for (int call = 3; call <= 151; ++call) {
    RandomBelow(state, 64000);
  }
  EXPECT_EQ(state.RandomSeed, 346739451U);
}

// The seed's upper half can exceed the limit of 64000 and is then reduced by it: 65429 - 64000 =
// 1429 and 64810 - 64000 = 810.
TEST(RandomBelowTest, UpperHalvesFoldOntoTheLowOffsets) {
  ProgramState state;
  for (int call = 1; call <= 72; ++call) {
    const std::uint16_t offset = RandomBelow(state, 64000);
    if (call == 57) {
      EXPECT_EQ(state.RandomSeed >> 16, 65429U);
      EXPECT_EQ(offset, 1429);
    }
    if (call == 72) {
      EXPECT_EQ(state.RandomSeed >> 16, 64810U);
      EXPECT_EQ(offset, 810);
    }
  }
}

TEST(StarfieldTest, FixedOffsetsOnEveryRun) {
  const std::vector<std::uint16_t> offsets = StarOffsets();
  const std::vector<std::uint16_t> first_five(offsets.begin(), offsets.begin() + 5);
  EXPECT_EQ(first_five, (std::vector<std::uint16_t>{0, 2056, 56429, 13276, 17886}));
  EXPECT_EQ(StarOffsets(), offsets);
  // No two stars share an offset, which is why the screen can hold exactly 151 lit pixels.
  EXPECT_EQ(std::set<std::uint16_t>(offsets.begin(), offsets.end()).size(), 151U);
  EXPECT_EQ(std::count_if(offsets.begin(), offsets.end(), [](int o) { return o / 320 < 120; }), 91);
}

TEST(StarfieldTest, ScatterStarsLightsExactly151Pixels) {
  testing::TestPc machine;
  machine.pc.SetVideoMode(platform::kModeGraphics320x200);
  ScatterStars(*machine.state, machine.pc);
  const std::uint8_t* video = machine.pc.VideoMemory();
  const std::vector<std::uint16_t> offsets = StarOffsets();
  EXPECT_EQ(std::count(video, video + platform::kVideoWindowBytes, kStarColour), 151);
  for (std::uint16_t offset : offsets) {
    EXPECT_EQ(video[offset], kStarColour);
  }
  // The loop counter stays at the last star's index, counting from 0, and not one past it.
  EXPECT_EQ(machine.state->I, 150);
}

}  // namespace
}  // namespace adcrawl
