/*
 * Turns encoded pictures into plain pixel and colour arrays that tests can compare, using libpng
 * and giflib. The path overloads load the file with ReadFile and hand its bytes to the byte
 * overloads, which do the decoding. The indexed PNG and GIF decoders feed their library through a
 * Reading cursor, while the RGBA one passes the whole buffer to libpng's simplified API. Problems
 * are recorded as non-fatal gtest failures, so a caller still gets a result, perhaps partly
 * filled. ScreenColours builds the expected RGB from palette indices for comparison with the
 * decoded colours.
 */
#include "support/image_decoders.h"

#include <gif_lib.h>
#include <gtest/gtest.h>
#include <png.h>

#include <algorithm>
#include <cstring>
#include <fstream>
#include <iterator>

#include "platform/colour_levels.h"

namespace adcrawl::exporting::testing {

// The palette is a flat run of triples, so index 5 takes its red, green and blue from elements 15,
// 16 and 17.
Bytes ScreenColours(const Bytes& indices, const platform::Palette& palette) {
  Bytes rgb;
  rgb.reserve(indices.size() * 3);
  for (const std::uint8_t index : indices) {
    for (int component = 0; component < 3; ++component) {
      rgb.push_back(platform::EightBitLevel(palette[index * 3 + component]));
    }
  }
  return rgb;
}

// A file that cannot be opened yields no bytes, which the decoders then report as an unreadable
// picture.
Bytes ReadFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

namespace {

// What a decoder has still to read.
struct Reading {
  // Borrowed, so the bytes must outlive the decoding that reads through this.
  const Bytes* bytes;
  std::size_t at = 0;

  // Copies at most what is left and returns the number copied. With 10 bytes and at = 8, a request
  // for 4 gives 2 and the next gives 0. The cap keeps at from passing the size, so the subtraction
  // cannot wrap.
  std::size_t Read(std::uint8_t* out, std::size_t count) {
    count = std::min(count, bytes->size() - at);
    std::memcpy(out, bytes->data() + at, count);
    at += count;
    return count;
  }
};

// libpng's read callback returns nothing, so a short read has to be raised with png_error, which
// jumps back to the setjmp in DecodePng.
void ReadPngBytes(png_structp png, png_bytep out, png_size_t count) {
  if (static_cast<Reading*>(png_get_io_ptr(png))->Read(out, count) != count) {
    png_error(png, "the file ends early");
  }
}

// giflib compares the returned count with the one it asked for, so a short read needs no error
// call here.
int ReadGifBytes(GifFileType* gif, GifByteType* out, int count) {
  return static_cast<int>(
      static_cast<Reading*>(gif->UserData)->Read(out, static_cast<std::size_t>(count)));
}

}  // namespace

DecodedPng DecodePng(const std::string& path) { return DecodePng(ReadFile(path)); }

DecodedPng DecodePng(const Bytes& bytes) {
  DecodedPng decoded;
  Reading reading{&bytes};
  const std::string path = "the PNG";
  png_structp png = png_create_read_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
  png_infop info = png_create_info_struct(png);
  // setjmp gives 0 on the first pass; a later libpng error returns here with a nonzero value and
  // takes the else branch.
  if (setjmp(png_jmpbuf(png)) == 0) {
    png_set_read_fn(png, &reading, ReadPngBytes);
    // The identity transform leaves samples as stored, so an 8-bit indexed row is one palette
    // index per byte and its first width bytes are the pixels.
    png_read_png(png, info, PNG_TRANSFORM_IDENTITY, nullptr);
    EXPECT_EQ(png_get_color_type(png, info), PNG_COLOR_TYPE_PALETTE);
    EXPECT_EQ(png_get_bit_depth(png, info), 8);
    decoded.width = static_cast<int>(png_get_image_width(png, info));
    decoded.height = static_cast<int>(png_get_image_height(png, info));
    png_bytepp rows = png_get_rows(png, info);
    for (int y = 0; y < decoded.height; ++y) {
      decoded.indices.insert(decoded.indices.end(), rows[y], rows[y] + decoded.width);
    }
    png_colorp palette = nullptr;
    int entries = 0;
    png_get_PLTE(png, info, &palette, &entries);
    decoded.entries = entries;
    for (int n = 0; n < entries && n < 256; ++n) {
      decoded.colours[n * 3] = palette[n].red;
      decoded.colours[n * 3 + 1] = palette[n].green;
      decoded.colours[n * 3 + 2] = palette[n].blue;
    }
    for (const std::uint8_t index : decoded.indices) {
      // An index past the palette fails the test but still reads inside colours, which has 256
      // entries and is black where the file gave none.
      EXPECT_LT(index, entries) << path;
      decoded.rgb.insert(decoded.rgb.end(), &decoded.colours[index * 3],
                         &decoded.colours[index * 3] + 3);
    }
    png_uint_32 x = 0;
    png_uint_32 y = 0;
    int unit = 0;
    if (png_get_pHYs(png, info, &x, &y, &unit) != 0) {
      decoded.pixels_per_unit_x = x;
      decoded.pixels_per_unit_y = y;
    }
  } else {
    ADD_FAILURE() << "libpng cannot read " << path;
  }
  // This also frees the rows and the palette, which belong to info; decoded holds copies.
  png_destroy_read_struct(&png, &info, nullptr);
  return decoded;
}

DecodedRgbaPng DecodeRgbaPng(const std::string& path) { return DecodeRgbaPng(ReadFile(path)); }

DecodedRgbaPng DecodeRgbaPng(const Bytes& bytes) {
  DecodedRgbaPng decoded;
  const std::string path = "the PNG";
  png_image image{};
  image.version = PNG_IMAGE_VERSION;
  if (png_image_begin_read_from_memory(&image, bytes.data(), bytes.size()) == 0) {
    ADD_FAILURE() << "libpng cannot read " << path << ": " << image.message;
    return decoded;
  }
  // Before it is overwritten, format describes the file itself. A 16-bit file carries the linear
  // flag and an indexed one the colour map flag, so both fail here.
  EXPECT_EQ(image.format, static_cast<png_uint_32>(PNG_FORMAT_RGBA)) << path;
  image.format = PNG_FORMAT_RGBA;
  decoded.width = static_cast<int>(image.width);
  decoded.height = static_cast<int>(image.height);
  decoded.rgba.resize(PNG_IMAGE_SIZE(image));
  // A row stride of 0 means tightly packed rows, matching the size PNG_IMAGE_SIZE gave: 2 by 3
  // pixels take 24 bytes.
  if (png_image_finish_read(&image, nullptr, decoded.rgba.data(), 0, nullptr) == 0) {
    ADD_FAILURE() << "libpng cannot read " << path << ": " << image.message;
  }
  png_image_free(&image);
  return decoded;
}

DecodedGif DecodeGif(const std::string& path) { return DecodeGif(ReadFile(path)); }

DecodedGif DecodeGif(const Bytes& bytes) {
  DecodedGif decoded;
  const std::string path = "the GIF";
  Reading reading{&bytes};
  int error = 0;
  GifFileType* gif = DGifOpen(&reading, ReadGifBytes, &error);
  EXPECT_NE(gif, nullptr) << GifErrorString(error);
  if (gif == nullptr) {
    return decoded;
  }
  EXPECT_EQ(DGifSlurp(gif), GIF_OK) << GifErrorString(gif->Error);
  decoded.width = gif->SWidth;
  decoded.height = gif->SHeight;
  EXPECT_NE(gif->SColorMap, nullptr);
  if (gif->SColorMap != nullptr) {
    decoded.entries = gif->SColorMap->ColorCount;
    for (int n = 0; n < gif->SColorMap->ColorCount && n < 256; ++n) {
      decoded.colours[n * 3] = gif->SColorMap->Colors[n].Red;
      decoded.colours[n * 3 + 1] = gif->SColorMap->Colors[n].Green;
      decoded.colours[n * 3 + 2] = gif->SColorMap->Colors[n].Blue;
    }
  }
  // One canvas starts black and is carried from image to image, so pixels an image leaves alone
  // keep their earlier colour.
  Bytes canvas(static_cast<std::size_t>(gif->SWidth) * gif->SHeight * 3, 0);
  for (int i = 0; i < gif->ImageCount; ++i) {
    const SavedImage& image = gif->SavedImages[i];
    GraphicsControlBlock control{};
    control.TransparentColor = NO_TRANSPARENT_COLOR;
    DGifSavedExtensionToGCB(gif, i, &control);
    for (int e = 0; e < image.ExtensionBlockCount; ++e) {
      const ExtensionBlock& block = image.ExtensionBlocks[e];
      // The length is checked first because the block's bytes are counted, not ended by a NUL.
      if (block.Function == APPLICATION_EXT_FUNC_CODE && block.ByteCount == 11 &&
          std::memcmp(block.Bytes, "NETSCAPE2.0", 11) == 0) {
        decoded.loops = true;
      }
    }
    // Drawing over the kept canvas is right only when each image is left in place. An image
    // without a control block has an unspecified disposal and fails too.
    EXPECT_EQ(control.DisposalMode, DISPOSE_DO_NOT);
    const GifImageDesc& area = image.ImageDesc;
    const ColorMapObject* table = area.ColorMap != nullptr ? area.ColorMap : gif->SColorMap;
    decoded.own_tables += area.ColorMap != nullptr ? 1 : 0;
    EXPECT_TRUE(area.Left + area.Width <= gif->SWidth && area.Top + area.Height <= gif->SHeight);
    for (int y = 0; y < area.Height && table != nullptr; ++y) {
      for (int x = 0; x < area.Width; ++x) {
        const std::uint8_t index = image.RasterBits[y * area.Width + x];
        // NO_TRANSPARENT_COLOR is -1, which no byte index equals, so such an image is drawn whole.
        if (index == control.TransparentColor) {
          continue;
        }
        EXPECT_LT(index, table->ColorCount) << path << " image " << i;
        const GifColorType& colour = table->Colors[index];
        // The area's offset is added before scaling to bytes: on a 320-wide screen, left 10, top
        // 2, x 0, y 1 gives (3 * 320 + 10) * 3 = 2910.
        std::uint8_t* pixel =
            &canvas[(static_cast<std::size_t>(area.Top + y) * gif->SWidth + area.Left + x) * 3];
        pixel[0] = colour.Red;
        pixel[1] = colour.Green;
        pixel[2] = colour.Blue;
      }
    }
    // Stores a copy, since the next image goes on drawing into the same canvas.
    decoded.frames.push_back(canvas);
    decoded.delays.push_back(control.DelayTime);
    decoded.areas.push_back({area.Left, area.Top, area.Width, area.Height});
  }
  DGifCloseFile(gif, &error);
  return decoded;
}

}  // namespace adcrawl::exporting::testing
