#include "platform/video_bios.h"

#include <algorithm>

#include "platform/font8x8.h"

namespace adcrawl::platform {
namespace {

constexpr int kCellRowBytes = kScreenWidth * kGlyphSize;

}  // namespace

void VideoBios::SetVideoMode(std::uint8_t mode) {
  vga_.SetMode(mode);
  cursor_column_ = 0;
  cursor_row_ = 0;
}

void VideoBios::TeletypeOutput(std::uint8_t character, std::uint8_t /*page*/, std::uint8_t colour) {
  // Only page 0 exists in the graphics mode; the text screen is never written this way.
  if (vga_.mode() == kModeGraphics320x200) {
    DrawGlyphCell(character, colour);
  }
  if (++cursor_column_ == kGraphicsTextColumns) {
    cursor_column_ = 0;
    // No scrolling: past the last text row the cursor stays on it.
    cursor_row_ = std::min(cursor_row_ + 1, kGraphicsTextRows - 1);
  }
}

void VideoBios::DrawGlyphCell(std::uint8_t character, std::uint8_t colour) {
  const GlyphBits& bits = FontGlyph(character);
  std::uint8_t* cell = vga_.window() + cursor_row_ * kCellRowBytes + cursor_column_ * kGlyphSize;
  for (int row = 0; row < kGlyphSize; ++row) {
    for (int column = 0; column < kGlyphSize; ++column) {
      const bool ink = (bits[row] & (0x80 >> column)) != 0;
      cell[row * kScreenWidth + column] = ink ? colour : 0;
    }
  }
}

}  // namespace adcrawl::platform
