/*
 * Checks the 8 by 8 font by counting the pixels in which two glyphs differ: letters and digits
 * need ink and enough distance from one another, other codes must be blank.
 */
#include "platform/font8x8.h"

#include <gtest/gtest.h>

#include <bit>
#include <string>

namespace adcrawl::platform {
namespace {

int PixelsApart(const GlyphBits& a, const GlyphBits& b) {
  int apart = 0;
  for (int row = 0; row < 8; ++row) {
    // The exclusive or leaves a bit set where the two rows differ.
    apart += std::popcount(static_cast<unsigned>(a[row] ^ b[row]));
  }
  return apart;
}

TEST(Font8x8Test, EveryLetterAndDigitIsInkedAndDistinct) {
  const std::string kDrawn = "ABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789";
  for (std::size_t a = 0; a < kDrawn.size(); ++a) {
    // Glyph 0 is blank, so the distance from it is the amount of ink.
    EXPECT_GT(PixelsApart(FontGlyph(kDrawn[a]), FontGlyph(0)), 8) << kDrawn[a];
    for (std::size_t b = a + 1; b < kDrawn.size(); ++b) {
      EXPECT_GE(PixelsApart(FontGlyph(kDrawn[a]), FontGlyph(kDrawn[b])), 3)
          << kDrawn[a] << " and " << kDrawn[b];
    }
  }
  EXPECT_GE(PixelsApart(FontGlyph('0'), FontGlyph('O')), 6);
  EXPECT_GE(PixelsApart(FontGlyph('1'), FontGlyph('I')), 6);
}

TEST(Font8x8Test, SpaceAndOtherCodesHaveNoInk) {
  for (int code : {int{' '}, 0, int{'.'}, int{'a'}, 255}) {
    EXPECT_EQ(PixelsApart(FontGlyph(static_cast<std::uint8_t>(code)), GlyphBits{}), 0) << code;
  }
}

}  // namespace
}  // namespace adcrawl::platform
