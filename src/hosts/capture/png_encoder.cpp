#include "hosts/capture/png_encoder.h"

#include <png.h>

#include <csetjmp>

#include "hosts/capture/io_error.h"
#include "platform/colour_levels.h"

namespace adcrawl::capture {
namespace {

void AppendBytes(png_structp png, png_bytep data, png_size_t length) {
  auto* out = static_cast<std::vector<std::uint8_t>*>(png_get_io_ptr(png));
  out->insert(out->end(), data, data + length);
}

void NoFlush(png_structp) {}

// libpng reports errors by longjmp, so nothing here may need destruction.
bool Encode(png_structp png, png_infop info, const IndexedImage& image, const png_color* colours,
            png_bytep* rows, std::vector<std::uint8_t>* out) {
  if (setjmp(png_jmpbuf(png))) {
    return false;
  }
  png_set_write_fn(png, out, AppendBytes, NoFlush);
  png_set_IHDR(png, info, static_cast<png_uint_32>(image.width),
               static_cast<png_uint_32>(image.height), 8, PNG_COLOR_TYPE_PALETTE,
               PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
  png_set_PLTE(png, info, colours, platform::kPaletteEntries);
  png_set_pHYs(png, info, image.pixels_per_unit_x, image.pixels_per_unit_y, PNG_RESOLUTION_UNKNOWN);
  // Filters only cost time on indexed pictures.
  png_set_filter(png, PNG_FILTER_TYPE_BASE, PNG_FILTER_NONE);
  png_set_rows(png, info, rows);
  png_write_png(png, info, PNG_TRANSFORM_IDENTITY, nullptr);
  return true;
}

}  // namespace

std::vector<std::uint8_t> EncodePng(const IndexedImage& image) {
  const platform::Palette levels = platform::EightBitPalette(*image.palette);
  std::vector<png_color> colours(platform::kPaletteEntries);
  for (int n = 0; n < platform::kPaletteEntries; ++n) {
    colours[n] = {levels[n * 3], levels[n * 3 + 1], levels[n * 3 + 2]};
  }
  std::vector<png_bytep> rows(image.height);
  for (int y = 0; y < image.height; ++y) {
    rows[y] = const_cast<png_bytep>(image.pixels + static_cast<std::size_t>(y) * image.width);
  }
  std::vector<std::uint8_t> out;
  png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
  png_infop info = png != nullptr ? png_create_info_struct(png) : nullptr;
  const bool encoded =
      info != nullptr && Encode(png, info, image, colours.data(), rows.data(), &out);
  png_destroy_write_struct(&png, &info);
  if (!encoded) {
    throw IoError("cannot encode a PNG image");
  }
  return out;
}

}  // namespace adcrawl::capture
