/*
 * Compares the drawn icon with pixels taken from a run of the program itself. IconCropPixels runs
 * a TestPc, keeps the screen of the crop's frame with its palette, and gives the colour at a place
 * in the crop; IconPixel reads the same kind of triple from the icon's RGBA bytes. The tests match
 * the two at several sizes and check block enlargement, shading and refused sizes.
 */
#include "hosts/export/crawl_icon.h"

#include <gtest/gtest.h>

#include <array>
#include <set>
#include <stdexcept>

#include "platform/colour_levels.h"
#include "support/test_pc.h"

namespace adcrawl::exporting {
namespace {

using Rgb = std::array<std::uint8_t, 3>;

// The crop as the headless program shows it, one colour per screen pixel.
class IconCropPixels {
 public:
  IconCropPixels() {
    testing::TestPc machine;
    machine.RunFrames(kIconCrop.crawl_frame,
                      [&](std::uint64_t frame, platform::ScreenPixels pixels) {
                        if (frame == kIconCrop.crawl_frame) {
                          // Copied, since the machine is gone once the constructor ends. The
                          // palette is read after the run, so it is the one in force at its end.
                          screen_.assign(pixels.begin(), pixels.end());
                        }
                      });
    palette_ = platform::EightBitPalette(machine.pc.vga().palette());
  }

  Rgb At(int x, int y) const {
    const auto offset = static_cast<std::size_t>(kIconCrop.top + y) * platform::kScreenWidth +
                        static_cast<std::size_t>(kIconCrop.left + x);
    const std::size_t entry = screen_.at(offset) * 3U;
    return {palette_[entry], palette_[entry + 1], palette_[entry + 2]};
  }

 private:
  testing::Screen screen_;
  platform::Palette palette_{};
};

Rgb IconPixel(const CrawlIcon& icon, int x, int y) {
  const auto offset = (static_cast<std::size_t>(y) * icon.size + x) * 4;
  return {icon.rgba.at(offset), icon.rgba.at(offset + 1), icon.rgba.at(offset + 2)};
}

class CrawlIconSizes : public ::testing::TestWithParam<int> {};

TEST_P(CrawlIconSizes, EveryPixelIsTheCropPixelUnderItsCentre) {
  const int size = GetParam();
  // Static, so the machine runs once and not again for each size.
  static const IconCropPixels crop;
  const CrawlIcon icon = DrawCrawlIcon(size);
  ASSERT_EQ(icon.size, size);
  ASSERT_EQ(icon.rgba.size(), static_cast<std::size_t>(size * size * 4));
  for (int y = 0; y < size; ++y) {
    for (int x = 0; x < size; ++x) {
      // Centres in crop pixels are (2x + 1) / 2 * side / size.
      const int crop_x = (2 * x + 1) * kIconCrop.side / (2 * size);
      // For size 16 and y = 3 this is 7 * side / 32, rounded down. Even the last row, (2 * size -
      // 1) * side / (2 * size), stays below side, so no clamp is needed.
      const int crop_y = (2 * y + 1) * kIconCrop.side / (2 * size);
      ASSERT_EQ(IconPixel(icon, x, y), crop.At(crop_x, crop_y)) << x << ", " << y;
      ASSERT_EQ(icon.rgba[(static_cast<std::size_t>(y) * size + x) * 4 + 3], 0xFF);
    }
  }
}

INSTANTIATE_TEST_SUITE_P(IconSizes, CrawlIconSizes, ::testing::Values(16, 32, 48, 64, 128, 256));

TEST(CrawlIcon, WholeMultiplesOfTheCropAreBlocksOfOneColour) {
  const CrawlIcon icon = DrawCrawlIcon(kIconCrop.side * 4);
  for (int y = 0; y < icon.size; ++y) {
    for (int x = 0; x < icon.size; ++x) {
      // x / 4 * 4 rounds down to the block's first column: 7 gives 4.
      ASSERT_EQ(IconPixel(icon, x, y), IconPixel(icon, x / 4 * 4, y / 4 * 4)) << x << ", " << y;
    }
  }
}

TEST(CrawlIcon, ShowsTheShadedMessage) {
  const IconCropPixels crop;
  std::set<Rgb> greys;
  int lit = 0;
  for (int y = 0; y < kIconCrop.side; ++y) {
    for (int x = 0; x < kIconCrop.side; ++x) {
      const Rgb colour = crop.At(x, y);
      // Rgb{} is all zeros, which is black.
      if (colour != Rgb{}) {
        ++lit;
        greys.insert(colour);
      }
    }
  }
  // Several lines at different distances, each its own shade, and no sky alone.
  EXPECT_GE(greys.size(), 3U);
  EXPECT_GT(lit, kIconCrop.side * kIconCrop.side / 5);
}

TEST(CrawlIcon, RefusesAnEmptySize) {
  EXPECT_THROW(DrawCrawlIcon(0), std::invalid_argument);
  // A negative size squares to a positive area, -16 to 256, so checking the area alone would let
  // it through.
  EXPECT_THROW(DrawCrawlIcon(-16), std::invalid_argument);
}

}  // namespace
}  // namespace adcrawl::exporting
