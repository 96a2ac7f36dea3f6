#include "hosts/capture/png_encoder.h"

#include <png.h>

#include <csetjmp>

#include "hosts/capture/io_error.h"
#include "platform/colour_levels.h"

namespace adcrawl::capture {
namespace {

// What libpng is told about either kind of picture.
struct PngLayout {
  int width = 0;
  int height = 0;
  int bytes_per_pixel = 1;
  const std::uint8_t* pixels = nullptr;
  const png_color* colours = nullptr;  // the palette of an indexed picture; null for RGBA
  std::uint32_t pixels_per_unit_x = 1;
  std::uint32_t pixels_per_unit_y = 1;
};

void AppendBytes(png_structp png, png_bytep data, png_size_t length) {
  auto* out = static_cast<std::vector<std::uint8_t>*>(png_get_io_ptr(png));
  out->insert(out->end(), data, data + length);
}

void NoFlush(png_structp) {}

// libpng reports errors by longjmp, so nothing here may need destruction.
bool Encode(png_structp png, png_infop info, const PngLayout& layout, png_bytep* rows,
            std::vector<std::uint8_t>* out) {
  if (setjmp(png_jmpbuf(png))) {
    return false;
  }
  const bool indexed = layout.colours != nullptr;
  png_set_write_fn(png, out, AppendBytes, NoFlush);
  png_set_IHDR(png, info, static_cast<png_uint_32>(layout.width),
               static_cast<png_uint_32>(layout.height), 8,
               indexed ? PNG_COLOR_TYPE_PALETTE : PNG_COLOR_TYPE_RGBA, PNG_INTERLACE_NONE,
               PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
  if (indexed) {
    png_set_PLTE(png, info, layout.colours, platform::kPaletteEntries);
  }
  png_set_pHYs(png, info, layout.pixels_per_unit_x, layout.pixels_per_unit_y,
               PNG_RESOLUTION_UNKNOWN);
  // Filters only cost time on indexed pictures.
  png_set_filter(png, PNG_FILTER_TYPE_BASE, indexed ? PNG_FILTER_NONE : PNG_ALL_FILTERS);
  png_set_rows(png, info, rows);
  png_write_png(png, info, PNG_TRANSFORM_IDENTITY, nullptr);
  return true;
}

std::vector<std::uint8_t> EncodeLayout(const PngLayout& layout) {
  const std::size_t row_bytes = static_cast<std::size_t>(layout.width) * layout.bytes_per_pixel;
  std::vector<png_bytep> rows(layout.height);
  for (int y = 0; y < layout.height; ++y) {
    rows[y] = const_cast<png_bytep>(layout.pixels + y * row_bytes);
  }
  std::vector<std::uint8_t> out;
  png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
  png_infop info = png != nullptr ? png_create_info_struct(png) : nullptr;
  const bool encoded = info != nullptr && Encode(png, info, layout, rows.data(), &out);
  png_destroy_write_struct(&png, &info);
  if (!encoded) {
    throw IoError("cannot encode a PNG image");
  }
  return out;
}

}  // namespace

std::vector<std::uint8_t> EncodePng(const IndexedImage& image) {
  const platform::Palette levels = platform::EightBitPalette(*image.palette);
  std::vector<png_color> colours(platform::kPaletteEntries);
  for (int n = 0; n < platform::kPaletteEntries; ++n) {
    colours[n] = {levels[n * 3], levels[n * 3 + 1], levels[n * 3 + 2]};
  }
  return EncodeLayout({image.width, image.height, 1, image.pixels, colours.data(),
                       image.pixels_per_unit_x, image.pixels_per_unit_y});
}

std::vector<std::uint8_t> EncodePng(const RgbaImage& image) {
  constexpr int kRgbaBytes = 4;
  return EncodeLayout({image.width, image.height, kRgbaBytes, image.pixels});
}

}  // namespace adcrawl::capture
