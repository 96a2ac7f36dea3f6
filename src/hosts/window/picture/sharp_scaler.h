#pragma once

#include <bitset>
#include <cstdint>
#include <vector>

#include "hosts/window/picture/picture_layout.h"
#include "platform/host_interfaces.h"

namespace adcrawl::window::picture {

inline constexpr int kFullWeight = 256;

using ScreenRows = std::bitset<platform::kScreenHeight>;

// One output pixel along an axis: the source pixel it shows, blended with
// `next_weight` / kFullWeight of the source pixel after it.
struct AxisSample {
  int source = 0;
  int next_weight = 0;

  bool operator==(const AxisSample&) const = default;
};

// Whole-pixel enlargement of `source` pixels to `enlarged`, then linear
// resampling of that to `output`: only output pixels that straddle two source
// pixels in the enlargement are blended, so the picture stays sharp. When
// `output` is at least `source`, the output pixel that holds a source pixel's
// centre shows that source pixel unblended.
std::vector<AxisSample> SharpAxis(int source, int enlarged, int output);

// The two 32-bit pixels mixed by weight; works on each byte alike.
std::uint32_t Blend(std::uint32_t first, std::uint32_t second, int second_weight);

// Scales the 320 x 200 screen, as 32-bit pixels, into a picture laid out by LayoutPicture.
class SharpScaler {
 public:
  explicit SharpScaler(const PictureLayout& layout);

  struct Rows {
    int first = 0;
    int last = -1;  // output rows first..last were written
  };
  // Writes the output rows that show any of the changed source rows; the others
  // are as the calls before left them, and the first call must pass all rows.
  // `picture` is the picture's top-left pixel in a buffer of `pitch` bytes a row.
  Rows Scale(const std::uint32_t* screen, const ScreenRows& changed, std::uint8_t* picture,
             int pitch);

 private:
  std::uint32_t* Widened(int row);
  void Widen(const std::uint32_t* source_row, std::uint32_t* out) const;

  std::vector<AxisSample> columns_;
  std::vector<AxisSample> rows_;
  std::vector<std::uint32_t> widened_;  // every source row at the output's width
};

}  // namespace adcrawl::window::picture
