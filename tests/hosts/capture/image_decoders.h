#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <vector>

namespace adcrawl::capture::testing {

using Bytes = std::vector<std::uint8_t>;
using Colours = std::array<std::uint8_t, 256 * 3>;  // 8-bit red, green, blue

struct DecodedPng {
  int width = 0;
  int height = 0;
  Bytes indices;
  Colours colours{};
  std::uint32_t pixels_per_unit_x = 0;  // 0 without a pHYs chunk
  std::uint32_t pixels_per_unit_y = 0;
};

// Reads an indexed PNG with libpng; fails the test on anything else.
DecodedPng DecodePng(const std::string& path);

struct DecodedRgbaPng {
  int width = 0;
  int height = 0;
  Bytes rgba;  // 4 bytes a pixel, row by row
};

// Reads an 8-bit RGBA PNG with libpng; fails the test on anything else.
DecodedRgbaPng DecodeRgbaPng(const std::string& path);

struct GifArea {
  int left = 0;
  int top = 0;
  int width = 0;
  int height = 0;
};

struct DecodedGif {
  int width = 0;
  int height = 0;
  Colours colours{};
  bool loops = false;
  std::vector<Bytes> frames;   // the whole picture after each image, composited
  std::vector<int> delays;     // centiseconds
  std::vector<GifArea> areas;  // the rectangle each image covers
};

// Reads a GIF with giflib and composites its images as a viewer would.
DecodedGif DecodeGif(const std::string& path);

Bytes ReadFile(const std::string& path);

}  // namespace adcrawl::capture::testing
