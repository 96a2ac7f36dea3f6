/*
 * Turns a picture into text escapes, sending only the cells that differ from the last picture.
 * Paint reduces each cell's two dots with CellColour, compares the pair with the one kept in
 * shown_, and appends a move, colours and a character only where needed. As the reduced colours
 * are compared, a change the palette cannot show sends nothing. shown_ counts only while known_ is
 * set: it starts false, Clear resets it, and a full Paint sets it.
 */
#include "hosts/term/cell_painter.h"

#include <array>
#include <cstdlib>
#include <optional>

#include "hosts/term/stripe_changes.h"

namespace adcrawl::term {
namespace {

struct Grey {
  int index;
  int level;
};

// Indices 0 to 15 are the user's to set; these are not.
constexpr std::array<Grey, 30> k256Greys = {{
    {16, 0},    {59, 95},   {102, 135}, {145, 175}, {188, 215}, {231, 255}, {232, 8},   {233, 18},
    {234, 28},  {235, 38},  {236, 48},  {237, 58},  {238, 68},  {239, 78},  {240, 88},  {241, 98},
    {242, 108}, {243, 118}, {244, 128}, {245, 138}, {246, 148}, {247, 158}, {248, 168}, {249, 178},
    {250, 188}, {251, 198}, {252, 208}, {253, 218}, {254, 228}, {255, 238},
}};

constexpr std::array<Grey, 4> k16Greys = {{{0, 0}, {8, 85}, {7, 170}, {15, 255}}};

// The mean of red, green and blue, rounded to nearest by the added 1; white gives 766 / 3 = 255,
// so the result always fits a 256-entry table. Hue is lost: pure red 0xFF0000 becomes level 85.
int Level(std::uint32_t rgb) {
  return static_cast<int>(((rgb >> 16 & 255) + (rgb >> 8 & 255) + (rgb & 255) + 1) / 3);
}

// For each level 0..255, the index of the nearest of `greys`.
template <std::size_t N>
std::array<std::uint8_t, 256> NearestByLevel(const std::array<Grey, N>& greys) {
  std::array<std::uint8_t, 256> nearest{};
  for (int level = 0; level < 256; ++level) {
    const Grey* best = &greys[0];
    for (const Grey& grey : greys) {
      // Strictly less, so on a tie the earlier entry wins: level 4 lies midway between 0 and 8 and
      // takes index 16, not 232.
      if (std::abs(grey.level - level) < std::abs(best->level - level)) {
        best = &grey;
      }
    }
    nearest[static_cast<std::size_t>(level)] = static_cast<std::uint8_t>(best->index);
  }
  return nearest;
}

constexpr const char* kUpperHalf = "\xe2\x96\x80";  // U+2580

}  // namespace

int NearestOf256(std::uint32_t rgb) {
  // Built on the first call and kept, so each later colour costs one lookup.
  static const std::array<std::uint8_t, 256> nearest = NearestByLevel(k256Greys);
  return nearest[static_cast<std::size_t>(Level(rgb))];
}

int NearestOf16(std::uint32_t rgb) {
  static const std::array<std::uint8_t, 256> nearest = NearestByLevel(k16Greys);
  return nearest[static_cast<std::size_t>(Level(rgb))];
}

std::uint32_t CellColour(OutputMode mode, std::uint32_t rgb) {
  switch (mode) {
    case OutputMode::k256Colours:
      return static_cast<std::uint32_t>(NearestOf256(rgb));
    case OutputMode::k16Colours:
      return static_cast<std::uint32_t>(NearestOf16(rgb));
    default:
      return rgb;
  }
}

CellPainter::CellPainter(OutputMode mode, PictureFit fit)
    : mode_(mode),
      fit_(std::move(fit)),
      shown_(static_cast<std::size_t>(fit_.columns * fit_.rows)) {}

// Appends the parameters alone, without the escape's start or its final m, so that callers can
// join several in one sequence. In 16 colours, 8 to 15 are the bright codes: foreground 8 gives
// 90, background 15 gives 107.
void CellPainter::Colour(bool foreground, std::uint32_t colour, std::string& out) const {
  switch (mode_) {
    case OutputMode::k16Colours: {
      const int base = (foreground ? 30 : 40) + (colour >= 8 ? 60 : 0);
      out += std::to_string(base + static_cast<int>(colour % 8));
      break;
    }
    case OutputMode::k256Colours:
      out += (foreground ? "38;5;" : "48;5;") + std::to_string(colour);
      break;
    default:
      out += (foreground ? "38;2;" : "48;2;") + std::to_string(colour >> 16 & 255) + ';' +
             std::to_string(colour >> 8 & 255) + ';' + std::to_string(colour & 255);
  }
}

void CellPainter::Clear(std::string& out) {
  out += "\x1b[0;";
  Colour(false, CellColour(mode_, 0), out);
  out += "m\x1b[2J";
  known_ = false;
}

void CellPainter::Paint(const RgbScreen& screen, std::string& out) {
  // Where the cursor is and the colours in force, as far as this picture has set them.
  std::optional<int> cursor;
  // Empty at the start of each picture, and so unequal to any colour: the first cell written
  // states what it needs, whatever was in force before.
  std::optional<std::uint32_t> foreground;
  std::optional<std::uint32_t> background;
  for (int row = 0; row < fit_.rows; ++row) {
    for (int column = 0; column < fit_.columns; ++column) {
      const Cell cell{CellColour(mode_, DotColour(fit_, screen, column, 2 * row)),
                      CellColour(mode_, DotColour(fit_, screen, column, 2 * row + 1))};
      Cell& shown = shown_[static_cast<std::size_t>(row) * static_cast<std::size_t>(fit_.columns) +
                           static_cast<std::size_t>(column)];
      // While known_ is false no cell is skipped, so one pass fills the whole of shown_.
      if (known_ && shown == cell) {
        continue;
      }
      shown = cell;
      const int at = row * fit_.columns + column;
      if (cursor != at) {
        MoveTo(fit_.first_column + column, fit_.first_row + row, out);
      }
      // A space shows only the background, so the foreground in force is left as it is for a later
      // half block.
      const bool space = cell.upper == cell.lower;
      std::string sgr;
      if (!space && foreground != cell.upper) {
        Colour(true, cell.upper, sgr);
        foreground = cell.upper;
      }
      if (background != cell.lower) {
        Colour(false, cell.lower, sgr += sgr.empty() ? "" : ";");
        background = cell.lower;
      }
      if (!sgr.empty()) {
        out += "\x1b[" + sgr + 'm';
      }
      out += space ? " " : kUpperHalf;
      // At the last column the cursor stays (no autowrap), so the next move is sent.
      cursor = column + 1 < fit_.columns ? std::optional(at + 1) : std::nullopt;
    }
  }
  known_ = true;
}

}  // namespace adcrawl::term
