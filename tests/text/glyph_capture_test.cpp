/*
 * Checks the glyph strip that CaptureGlyphs fills and the state in which it leaves the machine.
 * SetUp allocates the buffers and captures once per test, and the tests only read the result.
 * Glyph n takes the eight columns from 8n in the top eight rows of a strip 320 bytes wide.
 */
#include "text/glyph_capture.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>

#include "driver/main_sequence.h"
#include "platform/font8x8.h"
#include "support/test_pc.h"

namespace adcrawl {
namespace {

class GlyphCaptureTest : public ::testing::Test {
 protected:
  void SetUp() override {
    AllocateBuffers(*machine_.state, machine_.pc);
    CaptureGlyphs(*machine_.state, machine_.pc);
  }
  const std::uint8_t* Strip() const { return machine_.state->GlyphStrip; }
  testing::TestPc machine_;
};

TEST_F(GlyphCaptureTest, StripHoldsEachGlyphInItsCell) {
  const char kSequence[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789 ";
  for (int n = 0; n < kGlyphCount; ++n) {
    const platform::GlyphBits& bits = platform::FontGlyph(static_cast<std::uint8_t>(kSequence[n]));
    for (int r = 0; r < 8; ++r) {
      for (int c = 0; c < 8; ++c) {
        // The top bit of a font row is its leftmost pixel.
        const bool ink = (bits[r] & (0x80 >> c)) != 0;
        ASSERT_EQ(Strip()[r * 320 + 8 * n + c], ink ? kCaptureColour : 0) << n << " " << r << c;
      }
    }
  }
}

TEST_F(GlyphCaptureTest, OnlyInkAndZeroAndNothingOutsideTheGlyphs) {
  EXPECT_TRUE(
      std::all_of(Strip(), Strip() + kStripBytes, [](std::uint8_t b) { return b == 0 || b == 2; }));
  for (int r = 0; r < 8; ++r) {
    // Column 288 is 36 * 8, the cell of the space; from 296 on no glyph is stored.
    for (int x = 288; x < 320; ++x) {
      ASSERT_EQ(Strip()[r * 320 + x], 0) << "space and empty cells " << x;
    }
  }
  EXPECT_TRUE(
      std::all_of(Strip() + 8 * 320, Strip() + kStripBytes, [](std::uint8_t b) { return b == 0; }));
  // Stops before the space, which has no ink. Without this check an all-zero strip would pass the
  // test.
  for (int n = 0; n < 36; ++n) {
    int ink = 0;
    for (int r = 0; r < 8; ++r) {
      for (int c = 0; c < 8; ++c) {
        ink += Strip()[r * 320 + 8 * n + c] == 2;
      }
    }
    EXPECT_GT(ink, 0) << n;
  }
}

TEST_F(GlyphCaptureTest, ScreenIsClearedAndPaletteIsTheDefault) {
  const std::uint8_t* video = machine_.pc.VideoMemory();
  EXPECT_TRUE(std::all_of(video, video + platform::kVideoWindowBytes,
                          [](std::uint8_t b) { return b == 0; }));
  EXPECT_EQ(machine_.pc.vga().palette(), platform::DefaultPalette());
  EXPECT_EQ(machine_.pc.vga().mode(), platform::kModeGraphics320x200);
  // SetUp sets no mode itself, so both entries come from the two functions it calls.
  EXPECT_EQ(machine_.sink.modes, (std::vector<std::uint8_t>{0x13, 0x13}));
}

}  // namespace
}  // namespace adcrawl
