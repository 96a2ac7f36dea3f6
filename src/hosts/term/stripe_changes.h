#pragma once

#include <optional>
#include <vector>

#include "hosts/term/picture_fit.h"
#include "hosts/term/picture_painter.h"

namespace adcrawl::term {

// For pixel pictures, sent a cell row (a stripe) at a time: which stripes of a
// fit show screen rows that differ from the screen painted before.
class StripeChanges {
 public:
  explicit StripeChanges(const PictureFit& fit) : fit_(fit) {}

  // Every stripe when nothing was painted since the last Forget. Remembers `screen`.
  std::vector<bool> Changed(const RgbScreen& screen);
  void Forget() { painted_.reset(); }

 private:
  const PictureFit& fit_;
  std::optional<RgbScreen> painted_;
};

// The colour of dot (x, y) of a fit: its screen pixel's, or black around the picture.
inline std::uint32_t DotColour(const PictureFit& fit, const RgbScreen& screen, int x, int y) {
  const int column = fit.screen_column[static_cast<std::size_t>(x)];
  const int row = fit.screen_row[static_cast<std::size_t>(y)];
  return column < 0 || row < 0 ? 0
                               : screen[static_cast<std::size_t>(row) * platform::kScreenWidth +
                                        static_cast<std::size_t>(column)];
}

}  // namespace adcrawl::term
