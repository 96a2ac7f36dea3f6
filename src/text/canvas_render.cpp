/*
 * Draws the message table into the text canvas, one 8 by 8 cell per character. RenderMessage
 * copies each row into the shared RowText, turns its characters into cell numbers of the glyph
 * strip and has DrawGlyph copy the cells. Strip and table must be filled beforehand.
 */
#include "text/canvas_render.h"

#include "driver/counted_loop.h"
#include "text/own_message.h"

namespace adcrawl {
namespace {

constexpr int kCell = 8;
constexpr std::uint16_t kFirstDrawnRow = kFirstShownRow;
constexpr std::uint16_t kLastDrawnRow = 100;

// Cells follow the order of capture: letters 0 to 25, digits 26 to 35, space 36. So '7' gives 55 -
// 48 + 26 = 33.
std::uint8_t GlyphNumber(std::uint8_t ch) {
  if (ch > '@') {
    return static_cast<std::uint8_t>(ch - 'A');
  }
  if (ch == ' ') {
    return 36;
  }
  return static_cast<std::uint8_t>(ch - '0' + 26);
}

}  // namespace

void DrawGlyph(ProgramState& state, std::uint16_t x, std::uint16_t y, std::uint8_t glyph) {
  for (int r = 0; r < kCell; ++r) {
    for (int c = 0; c < kCell; ++c) {
      // Glyph numbers from 200 up have cells that run past the end of the strip;
      // the missing bytes count as 0, so those pixels come out as paper.
      const int strip_offset = r * kStripWidth + c + glyph * kCell;
      const std::uint8_t s = strip_offset < kStripBytes ? state.GlyphStrip[strip_offset] : 0;
      const long canvas_offset = (r + static_cast<long>(y)) * kCanvasWidth + x + c;
      if (canvas_offset < kCanvasBytes) {
        // Paper 0 wraps round to 255 in the cast.
        state.TextCanvas[canvas_offset] = static_cast<std::uint8_t>(s - 1);
      }
    }
  }
}

void RenderMessage(ProgramState& state) {
  CountFromTo(state.K, kFirstDrawnRow, kLastDrawnRow, [&] {
    state.RowText.Store(state.MessageRows[state.K].Text());
    CountFromTo(state.I, 1, state.RowText.length, [&] {
      const std::uint8_t ch = state.RowText.characters[state.I - 1];
      DrawGlyph(state, static_cast<std::uint16_t>((state.I - 1) * kCell),
                static_cast<std::uint16_t>(state.K * kCell), GlyphNumber(ch));
    });
  });
}

}  // namespace adcrawl
