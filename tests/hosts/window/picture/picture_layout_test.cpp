/*
 * Checks the arithmetic that places a 320 by 200 screen in an output at 4:3. LayoutPicture returns
 * the rectangle the picture fills, centred between bars, and the whole-multiple enlargement of the
 * screen that is resized to that rectangle. DefaultWindowSize and DesktopWindowSize choose a
 * window size instead, the latter after keeping some of the desktop free.
 */
#include "hosts/window/picture/picture_layout.h"

#include <gtest/gtest.h>

#include <cstdlib>

namespace adcrawl::window::picture {
namespace {

TEST(LayoutPicture, FillsA4By3OutputWithoutBars) {
  EXPECT_EQ(LayoutPicture({1280, 960}), (PictureLayout{{0, 0, 1280, 960}, {1280, 800}}));
  EXPECT_EQ(LayoutPicture({640, 480}), (PictureLayout{{0, 0, 640, 480}, {640, 400}}));
}

TEST(LayoutPicture, PutsBarsLeftAndRightOfAWideOutput) {
  // The height decides: 1080 * 4 / 3 = 1440, leaving 480 for two bars of 240. The enlargement is
  // chosen per axis, 4 * 320 within 1440 and 5 * 200 within 1080.
  EXPECT_EQ(LayoutPicture({1920, 1080}), (PictureLayout{{240, 0, 1440, 1080}, {1280, 1000}}));
  EXPECT_EQ(LayoutPicture({1000, 500}), (PictureLayout{{167, 0, 666, 500}, {640, 400}}));
}

TEST(LayoutPicture, PutsBarsAboveAndBelowATallOutput) {
  EXPECT_EQ(LayoutPicture({800, 1000}), (PictureLayout{{0, 200, 800, 600}, {640, 600}}));
}

TEST(LayoutPicture, ShrinksSmoothlyBelowTheScreensOwnSize) {
  // The enlargement doesn't go below one times, so here it's larger than the picture.
  EXPECT_EQ(LayoutPicture({100, 75}), (PictureLayout{{0, 0, 100, 75}, {320, 200}}));
  EXPECT_EQ(LayoutPicture({0, 0}), (PictureLayout{{0, 0, 0, 0}, {320, 200}}));
}

TEST(LayoutPicture, KeepsTheAspectAndTheLargestWholeEnlargementForAnySize) {
  for (int width = 320; width <= 2000; width += 37) {
    for (int height = 200; height <= 1500; height += 29) {
      const PictureLayout layout = LayoutPicture({width, height});
      const PixelRect& picture = layout.picture;
      SCOPED_TRACE(::testing::Message() << width << " x " << height);
      EXPECT_TRUE(picture.width == width || picture.height == height);
      // One pixel of height is worth 4 here and one of width 3, so this allows for rounding to
      // whole pixels.
      EXPECT_LE(std::abs(picture.width * 3 - picture.height * 4), 4);
      EXPECT_LE(std::abs(2 * picture.x + picture.width - width), 1);
      EXPECT_LE(std::abs(2 * picture.y + picture.height - height), 1);
      const PixelSize enlarged = layout.enlarged;
      EXPECT_EQ(enlarged.width % 320, 0);
      EXPECT_EQ(enlarged.height % 200, 0);
      if (picture.width >= 320) {
        EXPECT_LE(enlarged.width, picture.width);
        // One more multiple would be too wide, which makes this the largest that fits.
        EXPECT_GT(enlarged.width + 320, picture.width);
      }
      if (picture.height >= 200) {
        EXPECT_LE(enlarged.height, picture.height);
        EXPECT_GT(enlarged.height + 200, picture.height);
      }
    }
  }
}

TEST(DefaultWindowSize, IsTheLargestMultipleUpTo1280By960ThatFits) {
  EXPECT_EQ(DefaultWindowSize({1920, 1040}), (PixelSize{1280, 960}));
  EXPECT_EQ(DefaultWindowSize({3840, 2100}), (PixelSize{1280, 960}));
  EXPECT_EQ(DefaultWindowSize({1280, 960}), (PixelSize{1280, 960}));
  // Three times 320 by 240; four times would need 960 rows.
  EXPECT_EQ(DefaultWindowSize({1366, 728}), (PixelSize{960, 720}));
  EXPECT_EQ(DefaultWindowSize({800, 600}), (PixelSize{640, 480}));
}

TEST(DefaultWindowSize, FitsAScreenSmallerThan320By240At4By3) {
  EXPECT_EQ(DefaultWindowSize({320, 240}), (PixelSize{320, 240}));
  EXPECT_EQ(DefaultWindowSize({320, 200}), (PixelSize{266, 200}));
  EXPECT_EQ(DefaultWindowSize({300, 200}), (PixelSize{266, 200}));
  EXPECT_EQ(DefaultWindowSize({200, 100}), (PixelSize{133, 100}));
  EXPECT_EQ(DefaultWindowSize({100, 200}), (PixelSize{100, 75}));
  EXPECT_EQ(DefaultWindowSize({1, 1}), (PixelSize{1, 1}));
  // No side may drop to 0, even for an empty screen.
  EXPECT_EQ(DefaultWindowSize({0, 0}), (PixelSize{1, 1}));
}

TEST(DesktopWindowSize, KeepsRoomForAPanelAndATitleBar) {
  EXPECT_EQ(DesktopWindowSize({1280, 720}), (PixelSize{640, 480}));
  EXPECT_EQ(DesktopWindowSize({1920, 1080}), (PixelSize{1280, 960}));
  EXPECT_EQ(DesktopWindowSize({1080, 1920}), (PixelSize{960, 720}));
  EXPECT_EQ(DesktopWindowSize({1320, 1040}), (PixelSize{1280, 960}));
  // One column less than 1320 no longer leaves 40 beside a width of 1280, so the next multiple
  // down is taken.
  EXPECT_EQ(DesktopWindowSize({1319, 1040}), (PixelSize{960, 720}));
  EXPECT_EQ(DesktopWindowSize({20, 20}), (PixelSize{1, 1}));
}

}  // namespace
}  // namespace adcrawl::window::picture
