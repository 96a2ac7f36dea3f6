/*
 * Checks the palette that ProgramPalette leaves behind: a grey ramp rising over entries 1 to 126,
 * one falling over 128 to 253, and four entries it must not touch. Each test sets the graphics
 * mode first and then reads the machine's palette, where entry n has its three components at 3n to
 * 3n + 2.
 */
#include "backdrop/palette_ramps.h"

#include <gtest/gtest.h>

#include "support/test_pc.h"

namespace adcrawl {
namespace {

TEST(PaletteRampsTest, GreyLevelsOfBothRamps) {
  testing::TestPc machine;
  machine.pc.SetVideoMode(platform::kModeGraphics320x200);
  ProgramPalette(machine.pc);
  const platform::Palette& palette = machine.pc.vga().palette();
  // Returns the first component, after checking that the other two equal it, so one number stands
  // for the grey.
  auto level = [&](int entry) {
    EXPECT_EQ(palette[entry * 3], palette[entry * 3 + 1]) << entry;
    EXPECT_EQ(palette[entry * 3], palette[entry * 3 + 2]) << entry;
    return palette[entry * 3];
  };
  for (int entry = 1; entry <= 126; ++entry) {
    EXPECT_EQ(level(entry), entry >> 1) << entry;
  }
  // Levels fall by one every two entries: 128 gives 63 - (1 >> 1) = 63 and 253 gives 63 - (126 >>
  // 1) = 0.
  for (int entry = 128; entry <= 253; ++entry) {
    EXPECT_EQ(level(entry), 63 - ((entry - 127) >> 1)) << entry;
  }
  const struct {
    int entry, level;
  } kNamed[] = {{128, 63}, {253, 0}, {129, 62}, {1, 0},  {2, 1},
                {3, 1},    {81, 40}, {126, 63}, {32, 16}};
  for (const auto& named : kNamed) {
    EXPECT_EQ(level(named.entry), named.level) << named.entry;
  }
}

TEST(PaletteRampsTest, WritesNoEntryOutsideTheRamps) {
  testing::TestPc machine;
  machine.pc.SetVideoMode(platform::kModeGraphics320x200);
  const std::uint8_t kMarker = 0x2A;
  // The markers go in after the mode set and before the ramps, so a write by ProgramPalette to one
  // of these entries would replace them.
  for (int entry : {0, 127, 254, 255}) {
    machine.pc.SetPaletteEntry(static_cast<std::uint8_t>(entry), kMarker, kMarker, kMarker);
  }
  ProgramPalette(machine.pc);
  for (int entry : {0, 127, 254, 255}) {
    for (int component = 0; component < 3; ++component) {
      EXPECT_EQ(machine.pc.vga().palette()[entry * 3 + component], kMarker) << entry;
    }
  }
}

TEST(PaletteRampsTest, FourEntriesKeepTheModesDefault) {
  testing::TestPc machine;
  machine.pc.SetVideoMode(platform::kModeGraphics320x200);
  ProgramPalette(machine.pc);
  const platform::Palette& palette = machine.pc.vga().palette();
  const platform::Palette& defaults = platform::DefaultPalette();
  for (int entry : {0, 127, 254, 255}) {
    for (int component = 0; component < 3; ++component) {
      EXPECT_EQ(palette[entry * 3 + component], defaults[entry * 3 + component]) << entry;
    }
  }
  // 127 is not a grey by default, so a stray write would show.
  EXPECT_NE(defaults[127 * 3], defaults[127 * 3 + 1]);
}

}  // namespace
}  // namespace adcrawl
