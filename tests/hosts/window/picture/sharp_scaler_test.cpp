/*
 * Tests the resize of the screen to the window, which works as if each source pixel were repeated
 * a whole number of times and that enlargement then resampled linearly to the output size.
 * SharpAxis works this out for one axis as a list of AxisSample, each naming a source pixel and
 * how much of the next one to mix in. Blend does the mixing, and SharpScaler produces the real
 * pixels, redrawing just the output rows that changed source rows reach.
 */
#include "hosts/window/picture/sharp_scaler.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <vector>

#include "platform/host_interfaces.h"

namespace adcrawl::window::picture {
namespace {

using platform::kScreenHeight;
using platform::kScreenWidth;

TEST(SharpAxis, AWholeEnlargementIsNearestNeighbour) {
  const std::vector<AxisSample> samples = SharpAxis(320, 1280, 1280);
  ASSERT_EQ(samples.size(), 1280u);
  for (int x = 0; x < 1280; ++x) {
    EXPECT_EQ(samples[x], (AxisSample{x / 4, 0})) << x;
  }
  const std::vector<AxisSample> same = SharpAxis(200, 200, 200);
  for (int y = 0; y < 200; ++y) {
    EXPECT_EQ(same[y], (AxisSample{y, 0})) << y;
  }
}

// Rows grow 4 times to 800 and are then stretched to 960. Output row 4 has its centre at 4.5 * 800
// / 960 = 3.75, between the enlarged centres 3.5 (source row 0) and 4.5 (source row 1), so it gets
// source 0 with a quarter of row 1.
TEST(SharpAxis, BlendsOnlyWhereTheEnlargementStraddlesTwoPixels) {
  const std::vector<AxisSample> samples = SharpAxis(200, 800, 960);
  ASSERT_EQ(samples.size(), 960u);
  EXPECT_EQ(samples.front(), (AxisSample{0, 0}));
  EXPECT_EQ(samples.back(), (AxisSample{199, 0}));
  std::vector<bool> shown(200, false);
  for (int y = 0; y < 960; ++y) {
    const AxisSample sample = samples[y];
    shown[sample.source] = true;
    EXPECT_GE(sample.next_weight, 0);
    EXPECT_LT(sample.next_weight, kFullWeight);
    if (y > 0) {
      EXPECT_GE(sample.source, samples[y - 1].source);
    }
    if (sample.next_weight != 0) {
      // Within one enlarged pixel of the boundary between the two source rows.
      const double centre = (y + 0.5) * 800 / 960;
      EXPECT_LT(std::abs(centre - 4 * (sample.source + 1)), 1.0) << y;
    }
  }
  EXPECT_EQ(std::count(shown.begin(), shown.end(), false), 0);
  // The middle of a source row, where the enlargement holds it whole, is unblended.
  EXPECT_EQ(samples[2], (AxisSample{0, 0}));
  // Centre 482.5 * 800 / 960 = 402.08 lies between the centres of enlarged rows 401 and 402, which
  // both come from source row 100 (400 to 403).
  EXPECT_EQ(samples[482], (AxisSample{100, 0}));
}

// At any size from the screen's own up: the output pixel that holds a source
// pixel's centre shows that source pixel alone, and every blend mixes the two
// source pixels whose centres it lies between.
TEST(SharpAxis, SourceCentresAreExactAtEverySize) {
  for (const int source : {320, 200}) {
    for (int output = source; output <= 3 * source; ++output) {
      const int enlarged = source * (output / source);
      const std::vector<AxisSample> samples = SharpAxis(source, enlarged, output);
      for (int pixel = 0; pixel < source; ++pixel) {
        // The centre of a pixel is at pixel + 0.5, doubled here to stay in integers. For source
        // 320, output 480 and pixel 1 it gives 3 * 480 / 640 = 2.
        const int centre = (2 * pixel + 1) * output / (2 * source);
        ASSERT_EQ(samples[centre], (AxisSample{pixel, 0})) << source << " to " << output;
      }
      for (int index = 0; index < output; ++index) {
        const AxisSample sample = samples[index];
        if (sample.next_weight != 0) {
          const int centre = (2 * sample.source + 1) * output / (2 * source);
          const int next_centre = (2 * sample.source + 3) * output / (2 * source);
          ASSERT_TRUE(centre < index && index < next_centre) << source << " to " << output;
        }
      }
    }
  }
}

TEST(SharpAxis, ShrinksByLinearResampling) {
  const std::vector<AxisSample> samples = SharpAxis(320, 320, 100);
  ASSERT_EQ(samples.size(), 100u);
  // Centre 0.5 * 3.2 = 1.6, less half a pixel, is 1.1: source 1, and a weight of 0.1 * 256 = 25.6,
  // rounded to 26.
  EXPECT_EQ(samples[0], (AxisSample{1, 26}));
  EXPECT_EQ(samples[99], (AxisSample{317, 230}));
  EXPECT_TRUE(SharpAxis(320, 320, 0).empty());
}

TEST(Blend, MixesEachByteByWeight) {
  EXPECT_EQ(Blend(0x00102030, 0x00FFFFFF, 0), 0x00102030u);
  EXPECT_EQ(Blend(0x00102030, 0x00FFFFFF, kFullWeight), 0x00FFFFFFu);
  EXPECT_EQ(Blend(0x00000000, 0x00FEFCFA, 128), 0x007F7E7Du);
  EXPECT_EQ(Blend(0xFF000000, 0xFF000000, 77), 0xFF000000u);
  // The fraction is dropped: 255 * 192 / 256 = 191.25 gives BF and 255 * 64 / 256 = 63.75 gives
  // 3F.
  EXPECT_EQ(Blend(0x00FF0000, 0x0000FF00, 64), 0x00BF3F00u);
}

constexpr std::uint32_t kWhite = 0x00FFFFFF;
constexpr std::uint32_t kBlack = 0;

// A screen white above row `boundary`, black from it on.
std::vector<std::uint32_t> TwoToneScreen(int boundary) {
  std::vector<std::uint32_t> screen(kScreenWidth * kScreenHeight, kBlack);
  std::fill(screen.begin(), screen.begin() + boundary * kScreenWidth, kWhite);
  return screen;
}

class SharpScalerTest : public ::testing::Test {
 protected:
  static constexpr int kWidth = 1280;
  static constexpr int kHeight = 960;
  static constexpr int kPitch = kWidth * 4;

  std::uint32_t At(int x, int y) const { return output_[y * kWidth + x]; }
  std::uint8_t* bytes() { return reinterpret_cast<std::uint8_t*>(output_.data()); }

  SharpScaler scaler_{LayoutPicture({kWidth, kHeight})};
  // The fill value is neither kWhite nor kBlack, so a pixel that still holds it wasn't written.
  std::vector<std::uint32_t> output_ = std::vector<std::uint32_t>(kWidth * kHeight, 0x12345678);
};

TEST_F(SharpScalerTest, DrawsTheWholePictureSharply) {
  const std::vector<std::uint32_t> screen = TwoToneScreen(100);
  const SharpScaler::Rows rows = scaler_.Scale(screen.data(), ScreenRows().set(), bytes(), kPitch);
  EXPECT_EQ(rows.first, 0);
  EXPECT_EQ(rows.last, kHeight - 1);
  // Row 100 of 200 begins at 480 of 960; the two rows at the edge are blends.
  for (int y = 0; y < kHeight; ++y) {
    const std::uint32_t pixel = At(640, y);
    if (y < 479) {
      EXPECT_EQ(pixel, kWhite) << y;
    } else if (y > 480) {
      EXPECT_EQ(pixel, kBlack) << y;
    }
    EXPECT_EQ(At(0, y), pixel) << y;
    EXPECT_EQ(At(kWidth - 1, y), pixel) << y;
  }
  // Centres 479.5 and 480.5 map to 399.6 and 400.4 in the 800-row enlargement, either side of the
  // boundary at 400, so the first is mostly white and the second mostly black.
  EXPECT_GT(At(640, 479) & 0xFF, At(640, 480) & 0xFF);
  EXPECT_LT(At(640, 479) & 0xFF, 0xFFu);
  EXPECT_GT(At(640, 480) & 0xFF, 0u);
}

TEST_F(SharpScalerTest, RedrawsOnlyTheRowsThatShowChangedSourceRows) {
  std::vector<std::uint32_t> screen = TwoToneScreen(0);
  scaler_.Scale(screen.data(), ScreenRows().set(), bytes(), kPitch);
  std::fill(screen.begin() + 150 * kScreenWidth, screen.begin() + 161 * kScreenWidth, kWhite);
  // Wiping the finished picture makes the second call's writes visible.
  std::fill(output_.begin(), output_.end(), 0x12345678);
  ScreenRows changed;
  for (int row = 150; row <= 160; ++row) {
    changed.set(row);
  }
  const SharpScaler::Rows rows = scaler_.Scale(screen.data(), changed, bytes(), kPitch);
  // Source rows 150..160 cover output rows 720..772; blends reach one row further each way.
  EXPECT_GE(rows.first, 719);
  EXPECT_LE(rows.first, 720);
  EXPECT_GE(rows.last, 772);
  EXPECT_LE(rows.last, 773);
  for (int y = 0; y < kHeight; ++y) {
    const bool written = y >= rows.first && y <= rows.last;
    EXPECT_EQ(At(100, y) != 0x12345678, written) << y;
  }
  EXPECT_EQ(At(100, 746), kWhite);
}

TEST_F(SharpScalerTest, LeavesUnchangedRowsBetweenChangedOnesAlone) {
  std::vector<std::uint32_t> screen = TwoToneScreen(0);
  scaler_.Scale(screen.data(), ScreenRows().set(), bytes(), kPitch);
  std::fill(output_.begin(), output_.end(), 0x12345678);
  ScreenRows changed;
  changed.set(20);
  changed.set(180);
  const SharpScaler::Rows rows = scaler_.Scale(screen.data(), changed, bytes(), kPitch);
  // Source row 20 covers output rows 96 to 100 and row 180 covers 864 to 868. The returned range
  // spans both, yet rows within it may be left unwritten, as row 480 shows below.
  EXPECT_LE(rows.first, 96);
  EXPECT_GE(rows.last, 868);
  EXPECT_EQ(At(0, 98), kBlack);
  EXPECT_EQ(At(0, 480), 0x12345678u);
  EXPECT_EQ(At(0, 866), kBlack);
}

}  // namespace
}  // namespace adcrawl::window::picture
