#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "hosts/export/lzw_encoder.h"

namespace adcrawl::exporting {

// One image's area as colour table entries, and what became of each pixel,
// row after row, in runs of pixels alike (two runs side by side may be
// alike too).
struct GifImageArea {
  static constexpr std::uint8_t kChanged = 0;
  static constexpr std::uint8_t kUnchanged = 1;
  static constexpr std::uint8_t kUnchangedWithoutEntry = 2;  // a colour no image has drawn yet

  struct Run {
    std::uint8_t entry = 0;
    std::uint8_t state = kChanged;
    std::uint32_t length = 0;
  };

  std::vector<Run> runs;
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

  // Changes the entries of `area` (the transparent entry where it is free to go).
  GifImageCode Code(GifImageArea& area);

 private:
  // Unchanged pixels one after the other: runs [first, end) of an area.
  struct Stretch {
    std::size_t first;
    std::size_t end;
    std::size_t length;
    bool mixed;  // of more than one entry
  };

  void EncodeTransparent(GifImageArea& area, const GifImageCode& coding);
  // Codes the area with the unchanged pixels of the stretches for which
  // `prefer_clear` holds free to be the clear entry by preference, and the
  // others free to be it when that gives longer strings.
  template <typename PreferClear>
  void EncodeFree(const GifImageArea& area, const GifImageCode& coding, PreferClear prefer_clear);
  // Codes the area's entries as they stand.
  void EncodeFixed(const GifImageArea& area, const GifImageCode& coding);
  void Encode(const GifImageCode& coding);
  // Keeps trial_ as the image's code if it is the smallest so far.
  void Keep(const GifImageCode& coding);

  std::size_t long_run_;
  LzwEncoder lzw_;
  std::vector<Stretch> stretches_;
  std::vector<LzwRun> input_;
  std::vector<std::uint8_t> trial_;
  GifImageCode best_;
};

}  // namespace adcrawl::exporting
