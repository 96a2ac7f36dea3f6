#pragma once

#include <cstdint>
#include <vector>

#include "platform/host_interfaces.h"

namespace adcrawl::capture {

// An indexed image and how its pixels are shaped: pixels_per_unit_x :
// pixels_per_unit_y is the inverse of a pixel's width : height.
struct IndexedImage {
  int width = 0;
  int height = 0;
  const std::uint8_t* pixels = nullptr;  // width x height, row-major
  const platform::Palette* palette = nullptr;
  std::uint32_t pixels_per_unit_x = 1;
  std::uint32_t pixels_per_unit_y = 1;
};

// A picture of 8-bit red, green, blue and alpha samples with square pixels.
struct RgbaImage {
  int width = 0;
  int height = 0;
  const std::uint8_t* pixels = nullptr;  // width x height x 4, row-major
};

// The whole PNG file: 8-bit indexed, the palette in 8-bit levels, a pHYs chunk.
std::vector<std::uint8_t> EncodePng(const IndexedImage& image);

// The whole PNG file: 8-bit RGBA with a pHYs chunk of square pixels.
std::vector<std::uint8_t> EncodePng(const RgbaImage& image);

}  // namespace adcrawl::capture
