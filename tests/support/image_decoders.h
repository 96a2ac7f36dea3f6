#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "platform/host_interfaces.h"

namespace adcrawl::exporting::testing {

using Bytes = std::vector<std::uint8_t>;
using Colours = std::array<std::uint8_t, 256 * 3>;  // 8-bit red, green, blue

// What a picture of palette indices looks like: 8-bit red, green, blue per
// pixel, through the palette's 6-bit levels.
Bytes ScreenColours(const Bytes& indices, const platform::Palette& palette);

struct DecodedPng {
  int width = 0;
  int height = 0;
  Bytes indices;
  int entries = 0;  // in the palette
  Colours colours{};
  Bytes rgb;                            // the pixels through the palette
  std::uint32_t pixels_per_unit_x = 0;  // 0 without a pHYs chunk
  std::uint32_t pixels_per_unit_y = 0;
};

// Reads an 8-bit indexed PNG (its bytes, or the file) with libpng; fails the test on anything else.
DecodedPng DecodePng(const Bytes& bytes);
DecodedPng DecodePng(const std::string& path);

struct DecodedRgbaPng {
  int width = 0;
  int height = 0;
  Bytes rgba;  // 4 bytes a pixel, row by row
};

// Reads an 8-bit RGBA PNG with libpng; fails the test on anything else.
DecodedRgbaPng DecodeRgbaPng(const Bytes& bytes);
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
  int entries = 0;  // in the global table
  Colours colours{};
  bool loops = false;
  std::vector<Bytes> frames;   // the whole picture after each image, composited, in RGB
  std::vector<int> delays;     // centiseconds
  std::vector<GifArea> areas;  // the rectangle each image covers
  int own_tables = 0;          // images with a colour table of their own
};

// Reads a GIF with giflib and composites its images as a viewer would, each
// through its own colour table or the global one.
DecodedGif DecodeGif(const Bytes& bytes);
DecodedGif DecodeGif(const std::string& path);

Bytes ReadFile(const std::string& path);

}  // namespace adcrawl::exporting::testing
