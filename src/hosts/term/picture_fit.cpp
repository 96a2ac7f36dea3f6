#include "hosts/term/picture_fit.h"

#include <algorithm>
#include <cmath>

#include "platform/host_interfaces.h"

namespace adcrawl::term {
namespace {

using platform::kScreenHeight;
using platform::kScreenWidth;
constexpr int kMonitorHeight = kScreenWidth * 3 / 4;  // 240: the 4:3 of 320 columns

// For each of `dots`, the source pixel whose centre it shows: dot d of a
// picture `shown` dots long, starting `offset` dots in, covers source
// positions (d - offset + 0.5) * source / shown.
std::vector<int> Samples(int dots, int offset, int shown, int source) {
  std::vector<int> samples(static_cast<std::size_t>(dots), -1);
  for (int d = offset; d < offset + shown && d < dots; ++d) {
    const long long centre = static_cast<long long>(2 * (d - offset) + 1) * source;
    samples[static_cast<std::size_t>(d)] = static_cast<int>(centre / (2LL * shown));
  }
  return samples;
}

// Places a picture of `width` x `height` dots in cells of `cell_width` x
// `cell_height` dots, centred in `columns` x `rows` cells: in a block of the
// cells it covers, or of them all with `whole_screen`.
PictureFit Place(int width, int height, int cell_width, int cell_height, int columns, int rows,
                 bool whole_screen) {
  PictureFit fit;
  fit.terminal_columns = columns;
  fit.terminal_rows = rows;
  fit.cell_width = cell_width;
  fit.cell_height = cell_height;
  fit.columns = whole_screen ? columns : std::min(columns, (width + cell_width - 1) / cell_width);
  fit.rows = whole_screen ? rows : std::min(rows, (height + cell_height - 1) / cell_height);
  fit.first_column = (columns - fit.columns) / 2;
  fit.first_row = (rows - fit.rows) / 2;
  const int dots_wide = fit.columns * cell_width;
  const int dots_tall = fit.rows * cell_height;
  fit.screen_column = Samples(dots_wide, (dots_wide - width) / 2, width, kScreenWidth);
  fit.screen_row = Samples(dots_tall, (dots_tall - height) / 2, height, kScreenHeight);
  return fit;
}

}  // namespace

PictureFit FitPixels(const TerminalSize& size, bool keep_last_row) {
  const int cell_width = std::max(1, size.width_pixels / std::max(1, size.columns));
  const int cell_height = std::max(1, size.height_pixels / std::max(1, size.rows));
  const int rows = std::max(1, size.rows - (keep_last_row && size.rows > 1 ? 1 : 0));
  const int room_wide = std::max(1, size.columns * cell_width);
  const int room_tall = std::max(1, rows * cell_height);
  const int scale = std::min(room_wide / kScreenWidth, room_tall / kMonitorHeight);
  int width = kScreenWidth * scale;
  int height = kMonitorHeight * scale;
  if (scale == 0) {
    width = std::min(room_wide, room_tall * 4 / 3);
    height = std::max(1, width * 3 / 4);
    width = std::max(1, width);
  }
  PictureFit fit = Place(width, height, cell_width, cell_height, size.columns, rows, false);
  fit.terminal_rows = std::max(1, size.rows);
  return fit;
}

PictureFit FitHalfBlocks(const TerminalSize& size) {
  const int columns = std::max(1, size.columns);
  const int rows = std::max(1, size.rows);
  // A half block's height over its width: 1 when a cell is twice as tall as wide.
  const double shape = size.KnowsPixels() ? (static_cast<double>(size.height_pixels) / rows / 2) /
                                                (static_cast<double>(size.width_pixels) / columns)
                                          : 1.0;
  const int tall = 2 * rows;
  int width = std::min(columns, static_cast<int>(tall * shape * 4 / 3));
  width = std::max(1, width);
  const int height = std::clamp(static_cast<int>(std::lround(width * 3 / (4 * shape))), 1, tall);
  return Place(width, height, 1, 2, columns, rows, true);
}

}  // namespace adcrawl::term
