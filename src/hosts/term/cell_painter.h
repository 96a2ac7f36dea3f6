#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "hosts/term/picture_painter.h"

namespace adcrawl::term {

// A colour as a cell mode sends it: 0xRRGGBB in truecolor, else a palette index.
std::uint32_t CellColour(OutputMode mode, std::uint32_t rgb);

// The 256-colour palette's fixed greys (its cube's and its ramp's) and the 16
// colours' four greys, as the VGA's text mode shows them; nearest by level.
int NearestOf256(std::uint32_t rgb);
int NearestOf16(std::uint32_t rgb);

// Half blocks: each cell shows two dots, the upper in its foreground colour,
// the lower in its background; a cell whose dots agree is a space.
class CellPainter final : public PicturePainter {
 public:
  CellPainter(OutputMode mode, PictureFit fit);

  void Paint(const RgbScreen& screen, std::string& out) override;
  void Clear(std::string& out) override;

 private:
  struct Cell {
    std::uint32_t upper = 0;
    std::uint32_t lower = 0;
    bool operator==(const Cell&) const = default;
  };
  void Colour(bool foreground, std::uint32_t colour, std::string& out) const;

  OutputMode mode_;
  PictureFit fit_;
  std::vector<Cell> shown_;
  bool known_ = false;  // whether shown_ is what the terminal shows
};

}  // namespace adcrawl::term
