#pragma once

#include <zlib.h>

#include <cstdint>
#include <vector>

#include "platform/host_interfaces.h"

namespace adcrawl::exporting {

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

// Whole PNG files with a pHYs chunk, through one set of chunks and one
// compressor, which an encoder keeps from image to image. Indexed images come
// out 8-bit indexed, their palette listing only the colours the image shows,
// each once, so the indices are the encoder's own and the colours exactly the
// image's; RGBA images as 8-bit RGBA. Throws std::runtime_error when zlib
// cannot start or compress.
class PngEncoder {
 public:
  PngEncoder();
  ~PngEncoder();
  PngEncoder(const PngEncoder&) = delete;
  PngEncoder& operator=(const PngEncoder&) = delete;

  // The file's bytes, valid until the next call.
  const std::vector<std::uint8_t>& Encode(const IndexedImage& image);
  const std::vector<std::uint8_t>& Encode(const RgbaImage& image);

 private:
  struct Header {
    int width;
    int height;
    std::uint8_t colour_type;
    std::uint32_t pixels_per_unit_x;
    std::uint32_t pixels_per_unit_y;
  };
  // The file of the rows in rows_, with a PLTE chunk when `palette` is not empty.
  const std::vector<std::uint8_t>& Assemble(const Header& header,
                                            const std::vector<std::uint8_t>& palette);
  void PutChunk(const char* type, const std::uint8_t* data, std::size_t bytes);
  void Compress();

  z_stream stream_{};
  std::vector<std::uint8_t> rows_;        // each row: its filter byte, then its bytes
  std::vector<std::uint8_t> compressed_;  // the zlib stream
  std::vector<std::uint8_t> file_;
};

}  // namespace adcrawl::exporting
