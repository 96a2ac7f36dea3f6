#pragma once

namespace adcrawl::term {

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

}  // namespace adcrawl::term
