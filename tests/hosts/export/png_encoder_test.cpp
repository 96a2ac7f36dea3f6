#include "hosts/export/png_encoder.h"

#include <gtest/gtest.h>

#include <array>
#include <set>

#include "platform/colour_levels.h"
#include "support/image_decoders.h"

namespace adcrawl::exporting {
namespace {

TEST(ColourLevelsTest, SpreadsSixBitsOverTheFullRange) {
  EXPECT_EQ(platform::EightBitLevel(0), 0);
  EXPECT_EQ(platform::EightBitLevel(1), 4);
  EXPECT_EQ(platform::EightBitLevel(32), 130);
  EXPECT_EQ(platform::EightBitLevel(63), 255);
  for (int level = 1; level < 64; ++level) {
    EXPECT_GT(platform::EightBitLevel(static_cast<std::uint8_t>(level)),
              platform::EightBitLevel(static_cast<std::uint8_t>(level - 1)));
  }
}

struct ImageCase {
  int width;
  int height;
  int index_step;  // pixel n shows index n * index_step + n / 5, mod 256
  std::uint32_t across;
  std::uint32_t down;
};

// One encoder for all the images, as a PNG sequence uses it: every index, a
// few, one; palettes where many indices share a colour.
TEST(PngEncoderTest, LibpngReadsBackColoursAndPixelShape) {
  const ImageCase kCases[] = {
      {37, 11, 7, 6, 5},
      {320, 200, 1, 1, 1},
      {5, 3, 0, 6, 5},
      {1, 1, 3, 1, 1},
  };
  platform::Palette palette{};
  for (std::size_t n = 0; n < palette.size(); ++n) {
    palette[n] = static_cast<std::uint8_t>((n * 5) % 64 / 4);
  }
  PngEncoder encoder;
  for (const ImageCase& c : kCases) {
    testing::Bytes pixels(static_cast<std::size_t>(c.width) * c.height);
    for (std::size_t n = 0; n < pixels.size(); ++n) {
      pixels[n] = static_cast<std::uint8_t>(n * c.index_step + n / 5);
    }
    const testing::DecodedPng decoded = testing::DecodePng(
        encoder.Encode({c.width, c.height, pixels.data(), &palette, c.across, c.down}));
    EXPECT_EQ(decoded.width, c.width);
    EXPECT_EQ(decoded.height, c.height);
    EXPECT_EQ(decoded.rgb, testing::ScreenColours(pixels, palette)) << c.width;
    using Colour = std::array<std::uint8_t, 3>;
    const auto colour_at = [](const auto& bytes, std::size_t offset) {
      return Colour{bytes[offset], bytes[offset + 1], bytes[offset + 2]};
    };
    std::set<Colour> colours;
    for (int n = 0; n < decoded.entries; ++n) {
      colours.insert(colour_at(decoded.colours, static_cast<std::size_t>(n) * 3));
    }
    std::set<Colour> shown;
    for (std::size_t n = 0; n < decoded.rgb.size(); n += 3) {
      shown.insert(colour_at(decoded.rgb, n));
    }
    EXPECT_EQ(colours, shown) << "each colour shown, once";
    EXPECT_EQ(colours.size(), static_cast<std::size_t>(decoded.entries));
    EXPECT_EQ(decoded.pixels_per_unit_x, c.across);
    EXPECT_EQ(decoded.pixels_per_unit_y, c.down);
  }
}

// Rows of noise, repeated rows (which the encoder stores as differences from
// the row above) and rows close to the one above, through the same encoder as
// an indexed image.
TEST(PngEncoderTest, LibpngReadsBackRgbaSamples) {
  struct RgbaCase {
    int width;
    int height;
    int rows_alike;  // each row repeats the one above this many times
  };
  PngEncoder encoder;
  platform::Palette palette{};
  const std::vector<std::uint8_t> index(6, 1);
  encoder.Encode(IndexedImage{3, 2, index.data(), &palette});
  for (const RgbaCase& c : {RgbaCase{9, 5, 1}, RgbaCase{4, 12, 3}, RgbaCase{1, 1, 1}}) {
    std::vector<std::uint8_t> pixels(static_cast<std::size_t>(c.width) * c.height * 4);
    for (std::size_t n = 0; n < pixels.size(); ++n) {
      const std::size_t row = n / (static_cast<std::size_t>(c.width) * 4) / c.rows_alike;
      pixels[n] = static_cast<std::uint8_t>(n % (c.width * 4) * 29 + row * 3 + n / 7 % 2);
    }
    const testing::DecodedRgbaPng decoded =
        testing::DecodeRgbaPng(encoder.Encode(RgbaImage{c.width, c.height, pixels.data()}));
    EXPECT_EQ(decoded.width, c.width);
    EXPECT_EQ(decoded.height, c.height);
    EXPECT_EQ(decoded.rgba, pixels) << c.width << " x " << c.height;
  }
}

}  // namespace
}  // namespace adcrawl::exporting
