#pragma once

#include <cstdint>
#include <utility>
#include <vector>

#include "platform/host_interfaces.h"

namespace adcrawl::exporting {

// Nearest-neighbour enlargement of the 320 x 200 picture: every pixel becomes
// scale x scale, and with `aspect` the rows are stretched 6:5 more, so square
// output pixels show the 4:3 picture of a VGA monitor.
struct Enlargement {
  int scale = 1;
  bool aspect = false;
};

class FrameScaler {
 public:
  // Columns of the enlargement side by side that show one screen column.
  struct ColumnRun {
    int screen_column;
    int count;
  };

  explicit FrameScaler(Enlargement enlargement);

  int width() const { return static_cast<int>(source_column_.size()); }
  int height() const { return static_cast<int>(source_row_.size()); }
  // Fills `out` with width() x height() indices, row-major.
  void Scale(platform::ScreenPixels pixels, std::vector<std::uint8_t>& out) const;

  // The screen row that row y of the enlargement shows.
  int ScreenRow(int y) const { return source_row_[y]; }
  // The rows (columns) of the enlargement that show screen rows (columns)
  // first to last: the first of them and one past the last.
  std::pair<int, int> RowsShowing(int first, int last) const;
  std::pair<int, int> ColumnsShowing(int first, int last) const;
  // Columns [begin, end) of the enlargement, left to right, by the screen
  // column they show.
  void ColumnRuns(int begin, int end, std::vector<ColumnRun>& out) const;

 private:
  std::vector<int> source_column_;
  std::vector<int> source_row_;
};

}  // namespace adcrawl::exporting
