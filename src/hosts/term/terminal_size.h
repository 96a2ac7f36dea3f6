#pragma once

#include <algorithm>

namespace adcrawl::term {

// The largest terminal the crawl draws on in full: a window claiming more (a
// hostile or broken one) is drawn as if it were this large, in its top-left.
inline constexpr int kMostColumns = 1000;
inline constexpr int kMostRows = 500;
inline constexpr int kMostPixels = 16384;

// The terminal's window in character cells and, where it says, in pixels (0: unknown).
struct TerminalSize {
  int columns = 0;
  int rows = 0;
  int width_pixels = 0;
  int height_pixels = 0;

  bool operator==(const TerminalSize&) const = default;
  bool KnowsPixels() const {
    return columns > 0 && rows > 0 && width_pixels >= columns && height_pixels >= rows;
  }
};

// `size` within the largest, its cells keeping their size in pixels.
inline TerminalSize Bounded(TerminalSize size) {
  if (size.KnowsPixels()) {
    const int cell_width = std::min(size.width_pixels / size.columns, kMostPixels / kMostColumns);
    const int cell_height = std::min(size.height_pixels / size.rows, kMostPixels / kMostRows);
    size.columns = std::min(size.columns, kMostColumns);
    size.rows = std::min(size.rows, kMostRows);
    size.width_pixels = size.columns * cell_width;
    size.height_pixels = size.rows * cell_height;
    return size;
  }
  size.columns = std::min(size.columns, kMostColumns);
  size.rows = std::min(size.rows, kMostRows);
  return size;
}

}  // namespace adcrawl::term
