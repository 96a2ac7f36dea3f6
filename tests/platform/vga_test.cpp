/*
 * Checks the VGA model through its ports and its mode setting: palette writes keep six bits per
 * component and walk through the entries by themselves, and a mode set puts screen and palette
 * back to their defaults.
 */
#include "platform/vga.h"

#include <gtest/gtest.h>

#include <algorithm>

namespace adcrawl::platform {
namespace {

TEST(VgaTest, DacKeepsSixBitsAndAdvancesItsIndex) {
  Vga vga;
  vga.SetMode(kModeGraphics320x200);
  vga.WritePort(kDacWriteIndexPort, 254);
  // Three writes make one entry, so six fill entries 254 and 255. Just the low six bits stay: 0x40
  // becomes 0, 0x81 becomes 1 and 0xC3 becomes 3.
  for (std::uint8_t value : {0xFF, 0x40, 0x3F, 0x81, 0x02, 0xC3}) {
    vga.WritePort(kDacDataPort, value);
  }
  const Palette& palette = vga.palette();
  EXPECT_EQ(palette[254 * 3 + 0], 0x3F);
  EXPECT_EQ(palette[254 * 3 + 1], 0x00);
  EXPECT_EQ(palette[254 * 3 + 2], 0x3F);
  EXPECT_EQ(palette[255 * 3 + 0], 0x01);
  EXPECT_EQ(palette[255 * 3 + 1], 0x02);
  EXPECT_EQ(palette[255 * 3 + 2], 0x03);
  vga.WritePort(kDacDataPort, 9);  // the index wraps to entry 0
  EXPECT_EQ(palette[0], 9);
}

TEST(VgaTest, ModeSetClearsTheScreenAndLoadsTheDefaultPalette) {
  Vga vga;
  vga.SetMode(kModeGraphics320x200);
  // Screen and palette are both changed before the same mode is set again, so a mode set that did
  // nothing for an unchanged mode would fail.
  std::fill_n(vga.window(), kVideoWindowBytes, 7);
  vga.WritePort(kDacWriteIndexPort, 0);
  vga.WritePort(kDacDataPort, 63);
  vga.SetMode(kModeGraphics320x200);
  EXPECT_TRUE(std::all_of(vga.window(), vga.window() + kVideoWindowBytes,
                          [](std::uint8_t b) { return b == 0; }));
  EXPECT_EQ(vga.palette(), DefaultPalette());
  for (int entry : {0, 255}) {
    for (int component = 0; component < 3; ++component) {
      EXPECT_EQ(DefaultPalette()[entry * 3 + component], 0) << "black " << entry;
    }
  }
  vga.SetMode(kModeText80x25);
  EXPECT_EQ(vga.mode(), kModeText80x25);
  EXPECT_TRUE(std::all_of(vga.text_screen().begin(), vga.text_screen().end(),
                          [](std::uint16_t cell) { return cell == 0x0720; }));
}

}  // namespace
}  // namespace adcrawl::platform
