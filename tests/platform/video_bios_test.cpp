/*
 * Checks text output in the 320x200 graphics mode, where the BIOS draws 8x8 glyphs into video
 * memory and moves a cursor over a grid forty cells wide.
 */
#include "platform/video_bios.h"

#include <gtest/gtest.h>

#include "platform/font8x8.h"

namespace adcrawl::platform {
namespace {

TEST(VideoBiosTest, TeletypeFillsCellsLeftToRightAndWrapsAfterForty) {
  Vga vga;
  VideoBios bios(vga);
  bios.SetVideoMode(kModeGraphics320x200);
  std::fill_n(vga.window(), kVisibleBytes, 9);  // the cell's own pixels must all be rewritten
  bios.TeletypeOutput('W', 0, 2);
  EXPECT_EQ(bios.cursor_column(), 1);
  const GlyphBits& w = FontGlyph('W');
  for (int r = 0; r < 8; ++r) {
    for (int c = 0; c < 8; ++c) {
      // Bit 7 of a glyph byte is the leftmost pixel. Clear bits are written as 0, so none of the
      // 9s survive inside the cell.
      EXPECT_EQ(vga.window()[r * 320 + c], (w[r] & (0x80 >> c)) ? 2 : 0);
    }
  }
  EXPECT_EQ(vga.window()[8], 9) << "the next cell is untouched";
  for (int n = 1; n < 40; ++n) {
    bios.TeletypeOutput(' ', 0, 2);
  }
  EXPECT_EQ(bios.cursor_column(), 0);
  EXPECT_EQ(bios.cursor_row(), 1);
  // The W and 39 spaces filled forty cells of 8 pixels, so this glyph starts on pixel row 8.
  bios.TeletypeOutput('A', 0, 5);
  EXPECT_EQ(vga.window()[8 * 320 + 2], 5) << "second text row, ink in the colour";
}

TEST(VideoBiosTest, ModeSetHomesTheCursor) {
  Vga vga;
  VideoBios bios(vga);
  bios.SetVideoMode(kModeGraphics320x200);
  bios.TeletypeOutput('A', 0, 2);
  bios.SetVideoMode(kModeGraphics320x200);
  EXPECT_EQ(bios.cursor_column(), 0);
  EXPECT_EQ(bios.cursor_row(), 0);
}

}  // namespace
}  // namespace adcrawl::platform
