#pragma once

#include <cstdint>
#include <vector>

#include "platform/host_interfaces.h"

namespace adcrawl::capture {

// Nearest-neighbour enlargement of the 320 x 200 picture: every pixel becomes
// scale x scale, and with `aspect` the rows are stretched 6:5 more, so square
// output pixels show the 4:3 picture of a VGA monitor.
struct Enlargement {
  int scale = 1;
  bool aspect = false;
};

class FrameScaler {
 public:
  explicit FrameScaler(Enlargement enlargement);

  int width() const { return static_cast<int>(source_column_.size()); }
  int height() const { return static_cast<int>(source_row_.size()); }
  // Fills `out` with width() x height() indices, row-major.
  void Scale(platform::ScreenPixels pixels, std::vector<std::uint8_t>& out) const;

 private:
  std::vector<int> source_column_;
  std::vector<int> source_row_;
};

}  // namespace adcrawl::capture
