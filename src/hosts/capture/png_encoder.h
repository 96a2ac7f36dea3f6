#pragma once

#include <zlib.h>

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

// The whole PNG file: 8-bit RGBA with a pHYs chunk of square pixels.
std::vector<std::uint8_t> EncodePng(const RgbaImage& image);

// Whole PNG files, 8-bit indexed with a pHYs chunk. The palette lists only the
// colours the image shows, each once, so the indices are the encoder's own;
// the colours are exactly the image's. One encoder keeps its compressor from
// image to image.
class PngEncoder {
 public:
  PngEncoder();
  ~PngEncoder();
  PngEncoder(const PngEncoder&) = delete;
  PngEncoder& operator=(const PngEncoder&) = delete;

  // The file's bytes, valid until the next call.
  const std::vector<std::uint8_t>& Encode(const IndexedImage& image);

 private:
  void PutChunk(const char* type, const std::uint8_t* data, std::size_t bytes);
  void Compress();

  z_stream stream_{};
  std::vector<std::uint8_t> rows_;        // each row: its filter byte, then the entries
  std::vector<std::uint8_t> compressed_;  // the zlib stream
  std::vector<std::uint8_t> file_;
};

}  // namespace adcrawl::capture
