#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "hosts/export/lzw_encoder.h"

namespace adcrawl::capture {

// One image's area as colour table entries, and what became of each pixel.
struct GifImageArea {
  static constexpr std::uint8_t kChanged = 0;
  static constexpr std::uint8_t kUnchanged = 1;
  static constexpr std::uint8_t kUnchangedWithoutEntry = 2;  // a colour no image has drawn yet

  std::vector<std::uint8_t> entries;
  std::vector<std::uint8_t> states;
  bool over_before = false;  // drawn over earlier images, so unchanged pixels may be transparent
};

// How an image's pixels are coded, and the LZW data.
struct GifImageCode {
  int code_size = 0;
  bool transparent = false;
  std::uint8_t clear_entry = 0;
  std::vector<std::uint8_t> data;
};

// Finds the smallest coding of image areas, one at a time: the work that
// depends on nothing but the area, so that several coders can take turns.
class GifImageCoder {
 public:
  // `long_run`: unchanged runs at least this long are best transparent.
  explicit GifImageCoder(std::size_t long_run) : long_run_(long_run) {}

  // Changes `area.entries` (the transparent entry where it is free to go).
  GifImageCode Code(GifImageArea& area);

 private:
  void EncodeTransparent(GifImageArea& area, const GifImageCode& coding);
  // Keeps trial_ as the image's code if it is the smallest so far.
  void Keep(const GifImageCode& coding);

  std::size_t long_run_;
  LzwEncoder lzw_;
  std::vector<std::uint8_t> free_;
  std::vector<std::uint8_t> trial_;
  GifImageCode best_;
};

}  // namespace adcrawl::capture
