/*
 * Turns the 320 x 200 picture into a larger one through two lookup tables. The constructor works
 * out once which screen column and row each enlarged column and row shows, and the other methods
 * only read those tables. Neither table ever decreases, which lets Scale copy a repeated row from
 * the one above it and lets the range queries use binary searches.
 */
#include "hosts/export/image_scaling.h"

#include <algorithm>

#include "platform/host_interfaces.h"

namespace adcrawl::exporting {
namespace {

// Needs `sources` in ascending order. At scale 2 the columns show 0, 0, 1, 1, 2, 2 and so on, so
// screen columns 3 to 4 give {6, 10}.
std::pair<int, int> Showing(const std::vector<int>& sources, int first, int last) {
  return {
      static_cast<int>(std::lower_bound(sources.begin(), sources.end(), first) - sources.begin()),
      static_cast<int>(std::upper_bound(sources.begin(), sources.end(), last) - sources.begin())};
}

// A VGA pixel in this mode is 6/5 as tall as it is wide.
constexpr int kAspectNumerator = 6;
constexpr int kAspectDenominator = 5;

}  // namespace

FrameScaler::FrameScaler(Enlargement enlargement) {
  const int scaled_width = platform::kScreenWidth * enlargement.scale;
  const int scaled_height = enlargement.aspect ? platform::kScreenHeight * enlargement.scale *
                                                     kAspectNumerator / kAspectDenominator
                                               : platform::kScreenHeight * enlargement.scale;
  for (int x = 0; x < scaled_width; ++x) {
    source_column_.push_back(x / enlargement.scale);
  }
  for (int y = 0; y < scaled_height; ++y) {
    // Spreads the extra rows evenly. At scale 1 with aspect, 240 rows show 200, so rows 0 to 6
    // show 0, 0, 1, 2, 3, 4, 5.
    source_row_.push_back(y * platform::kScreenHeight / scaled_height);
  }
}

void FrameScaler::Scale(platform::ScreenPixels pixels, std::vector<std::uint8_t>& out) const {
  const std::size_t row_bytes = source_column_.size();
  out.resize(row_bytes * source_row_.size());
  for (std::size_t y = 0; y < source_row_.size(); ++y) {
    std::uint8_t* row = out.data() + y * row_bytes;
    if (y > 0 && source_row_[y] == source_row_[y - 1]) {
      std::copy_n(row - row_bytes, row_bytes, row);
      continue;
    }
    const std::uint8_t* source = pixels.data() + source_row_[y] * platform::kScreenWidth;
    // At scale 1 each column shows itself, so the whole row can be copied without lookups.
    if (row_bytes == platform::kScreenWidth) {
      std::copy_n(source, row_bytes, row);
      continue;
    }
    for (std::size_t x = 0; x < row_bytes; ++x) {
      row[x] = source[source_column_[x]];
    }
  }
}

std::pair<int, int> FrameScaler::RowsShowing(int first, int last) const {
  return Showing(source_row_, first, last);
}

std::pair<int, int> FrameScaler::ColumnsShowing(int first, int last) const {
  return Showing(source_column_, first, last);
}

void FrameScaler::ColumnRuns(int begin, int end, std::vector<ColumnRun>& out) const {
  out.clear();
  for (int x = begin; x < end; ++x) {
    // A range may begin or end inside an enlarged pixel, which shortens the outer runs: at scale
    // 3, columns 2 to 6 give counts 1, 3 and 1.
    if (!out.empty() && out.back().screen_column == source_column_[x]) {
      ++out.back().count;
    } else {
      out.push_back({source_column_[x], 1});
    }
  }
}

}  // namespace adcrawl::exporting
