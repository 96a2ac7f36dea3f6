/*
 * Checks the PNG encoder by a round trip: made-up pixels go through EncodePng, OutputFile puts the
 * bytes on disk, and the image decoders read them back for comparison with the input. Palette
 * images with a pixel shape and RGBA images are covered apart. EightBitLevel is tested by itself
 * as well, since the palette test relies on it for its expected colours.
 */
#include "hosts/capture/png_encoder.h"

#include <gtest/gtest.h>

#include "hosts/capture/output_file.h"
#include "image_decoders.h"
#include "platform/colour_levels.h"
#include "tool_runner.h"

namespace adcrawl::capture {
namespace {

TEST(ColourLevelsTest, SpreadsSixBitsOverTheFullRange) {
  EXPECT_EQ(platform::EightBitLevel(0), 0);
  EXPECT_EQ(platform::EightBitLevel(1), 4);
  // A plain shift left by two would give 128 here and only 252 for 63.
  EXPECT_EQ(platform::EightBitLevel(32), 130);
  EXPECT_EQ(platform::EightBitLevel(63), 255);
  // Strictly rising levels mean that no two six-bit values end up as the same colour.
  for (int level = 1; level < 64; ++level) {
    EXPECT_GT(platform::EightBitLevel(static_cast<std::uint8_t>(level)),
              platform::EightBitLevel(static_cast<std::uint8_t>(level - 1)));
  }
}

struct ShapeCase {
  std::uint32_t across;
  std::uint32_t down;
};

TEST(PngEncoderTest, LibpngReadsBackIndicesPaletteAndPixelShape) {
  const int kWidth = 37;
  const int kHeight = 11;
  std::vector<std::uint8_t> pixels(kWidth * kHeight);
  for (std::size_t n = 0; n < pixels.size(); ++n) {
    // The sum wraps at 256: n = 40 gives 288, stored as 32.
    pixels[n] = static_cast<std::uint8_t>(n * 7 + n / 5);
  }
  platform::Palette palette{};
  for (std::size_t n = 0; n < palette.size(); ++n) {
    // The remainder keeps entries in the six-bit range 0 to 63; n = 13 gives 65, stored as 1.
    palette[n] = static_cast<std::uint8_t>((n * 5) % 64);
  }
  for (const ShapeCase shape : {ShapeCase{6, 5}, ShapeCase{1, 1}}) {
    const testing::ScratchFolder folder;
    const std::string path = folder.Path("image.png");
    const std::vector<std::uint8_t> png =
        EncodePng({kWidth, kHeight, pixels.data(), &palette, shape.across, shape.down});
    OutputFile file(path);
    file.Write(png.data(), png.size());
    file.Commit();
    const testing::DecodedPng decoded = testing::DecodePng(path);
    EXPECT_EQ(decoded.width, kWidth);
    EXPECT_EQ(decoded.height, kHeight);
    EXPECT_EQ(decoded.indices, pixels);
    for (std::size_t n = 0; n < palette.size(); ++n) {
      ASSERT_EQ(decoded.colours[n], platform::EightBitLevel(palette[n])) << n;
    }
    EXPECT_EQ(decoded.pixels_per_unit_x, shape.across);
    EXPECT_EQ(decoded.pixels_per_unit_y, shape.down);
  }
}

TEST(PngEncoderTest, LibpngReadsBackRgbaSamples) {
  const int kWidth = 9;
  const int kHeight = 5;
  std::vector<std::uint8_t> pixels(kWidth * kHeight * 4);
  for (std::size_t n = 0; n < pixels.size(); ++n) {
    // n counts samples, not pixels, so alpha varies too and a lost or fixed alpha would show.
    pixels[n] = static_cast<std::uint8_t>(n * 29 + n / 3);
  }
  const testing::ScratchFolder folder;
  const std::string path = folder.Path("image.png");
  const std::vector<std::uint8_t> png = EncodePng(RgbaImage{kWidth, kHeight, pixels.data()});
  OutputFile file(path);
  file.Write(png.data(), png.size());
  file.Commit();
  const testing::DecodedRgbaPng decoded = testing::DecodeRgbaPng(path);
  EXPECT_EQ(decoded.width, kWidth);
  EXPECT_EQ(decoded.height, kHeight);
  EXPECT_EQ(decoded.rgba, pixels);
}

}  // namespace
}  // namespace adcrawl::capture
