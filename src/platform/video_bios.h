#pragma once

#include <cstdint>

#include "platform/vga.h"

namespace adcrawl::platform {

inline constexpr int kGlyphSize = 8;
inline constexpr int kGraphicsTextColumns = kScreenWidth / kGlyphSize;  // 40
inline constexpr int kGraphicsTextRows = kScreenHeight / kGlyphSize;    // 25

// The interrupt 10h services the program uses: mode sets and teletype output.
class VideoBios {
 public:
  explicit VideoBios(Vga& vga) : vga_(vga) {}

  void SetVideoMode(std::uint8_t mode);
  // Writes one character at the cursor and moves the cursor on. Graphics mode draws
  // the glyph with its ink in the colour and every other pixel of the cell 0.
  void TeletypeOutput(std::uint8_t character, std::uint8_t page, std::uint8_t colour);

  int cursor_column() const { return cursor_column_; }
  int cursor_row() const { return cursor_row_; }

 private:
  void DrawGlyphCell(std::uint8_t character, std::uint8_t colour);

  Vga& vga_;
  int cursor_column_ = 0;
  int cursor_row_ = 0;
};

}  // namespace adcrawl::platform
