/*
 * Finds the cell rows of a picture to send again: it compares a screen with the one kept from the
 * call before, row by row, and carries the differences over to stripes through the fit.
 */
#include "hosts/term/stripe_changes.h"

#include <algorithm>
#include <bitset>

namespace adcrawl::term {

std::vector<bool> StripeChanges::Changed(const RgbScreen& screen) {
  std::vector<bool> stripes(static_cast<std::size_t>(fit_.rows), !painted_.has_value());
  if (painted_) {
    std::bitset<platform::kScreenHeight> rows;
    for (int row = 0; row < platform::kScreenHeight; ++row) {
      const auto first = static_cast<std::size_t>(row) * platform::kScreenWidth;
      rows[static_cast<std::size_t>(row)] =
          !std::equal(screen.begin() + first, screen.begin() + first + platform::kScreenWidth,
                      painted_->begin() + first);
    }
    // With cells 16 dots high, dot row 35 falls in stripe 2. A negative screen row is border,
    // which marks nothing.
    for (std::size_t y = 0; y < fit_.screen_row.size(); ++y) {
      const int row = fit_.screen_row[y];
      if (row >= 0 && rows[static_cast<std::size_t>(row)]) {
        stripes[y / static_cast<std::size_t>(fit_.cell_height)] = true;
      }
    }
  }
  painted_ = screen;
  return stripes;
}

}  // namespace adcrawl::term
