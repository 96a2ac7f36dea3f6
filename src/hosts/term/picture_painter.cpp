/*
 * Holds what the painters share: palette conversion, cursor moves, blanking the screen, and the
 * choice of painter with the fit it needs.
 */
#include "hosts/term/picture_painter.h"

#include "hosts/term/cell_painter.h"
#include "hosts/term/kitty_painter.h"
#include "hosts/term/sixel_painter.h"
#include "platform/colour_levels.h"

namespace adcrawl::term {

// The palette holds three levels a colour. Each colour is converted once into a table, leaving one
// lookup a pixel.
void ToRgb(platform::ScreenPixels pixels, const platform::Palette& palette, RgbScreen& out) {
  std::array<std::uint32_t, platform::kPaletteEntries> colours{};
  for (std::size_t n = 0; n < colours.size(); ++n) {
    colours[n] = static_cast<std::uint32_t>(platform::EightBitLevel(palette[3 * n])) << 16 |
                 static_cast<std::uint32_t>(platform::EightBitLevel(palette[3 * n + 1])) << 8 |
                 platform::EightBitLevel(palette[3 * n + 2]);
  }
  for (std::size_t n = 0; n < out.size(); ++n) {
    out[n] = colours[pixels[n]];
  }
}

// The terminal counts from 1 and takes the row first, hence the added ones and the swapped order.
void MoveTo(int column, int row, std::string& out) {
  out += "\x1b[" + std::to_string(row + 1) + ';' + std::to_string(column + 1) + 'H';
}

// Leaves the black background in force and the cursor off its old place, so painters must set both
// themselves.
void BlackScreen(const PictureFit& fit, std::string& out) {
  out += "\x1b[0;48;2;0;0;0m\x1b[2J";
  for (int row = 0; row < fit.terminal_rows; ++row) {
    MoveTo(0, row, out);
    out.append(static_cast<std::size_t>(fit.terminal_columns), ' ');
  }
}

// Sixel keeps the last row free; kitty can use it, as its images are sent with the cursor told to
// stay.
std::unique_ptr<PicturePainter> MakePainter(OutputMode mode, const TerminalSize& size) {
  switch (mode) {
    case OutputMode::kSixel:
      return std::make_unique<SixelPainter>(FitPixels(size, true));
    case OutputMode::kKitty:
      return std::make_unique<KittyPainter>(FitPixels(size, false));
    default:
      return std::make_unique<CellPainter>(mode, FitHalfBlocks(size));
  }
}

}  // namespace adcrawl::term
