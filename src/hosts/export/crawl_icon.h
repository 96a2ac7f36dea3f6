#pragma once

#include <cstdint>
#include <vector>

namespace adcrawl::exporting {

// The square of the screen the icon shows: three lines of the message close
// together, shaded by distance, from a crawl frame where they are bright.
struct IconCrop {
  std::uint64_t crawl_frame = 0;
  int left = 0;
  int top = 0;
  int side = 0;  // in screen pixels
};
inline constexpr IconCrop kIconCrop{190, 84, 164, 32};

struct CrawlIcon {
  int size = 0;
  std::vector<std::uint8_t> rgba;  // size x size pixels, row by row, 8 bits a channel, opaque
};

// Runs the program, unchanged, headless on the simulated clock and enlarges the
// crop of what the screen showed to `size` x `size` by nearest neighbour, so
// every icon pixel is one screen pixel; multiples of the crop's side are exact
// whole-pixel enlargements. Throws std::invalid_argument for a size below 1 and
// std::runtime_error when the program ends before the frame.
CrawlIcon DrawCrawlIcon(int size);

}  // namespace adcrawl::exporting
