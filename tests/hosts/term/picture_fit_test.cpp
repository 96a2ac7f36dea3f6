#include "hosts/term/picture_fit.h"

#include <gtest/gtest.h>

namespace adcrawl::term {
namespace {

int Shown(const std::vector<int>& samples) {
  int count = 0;
  for (const int sample : samples) {
    count += sample >= 0 ? 1 : 0;
  }
  return count;
}

TEST(PictureFitTest, PixelsAtTheLargestWholeScale) {
  const struct {
    TerminalSize size;
    int width;  // of the picture, in pixels
    int height;
  } cases[] = {
      {{80, 24, 640, 384}, 320, 240},      // 640 x 368 without the last row
      {{120, 52, 720, 676}, 640, 480},     // twice
      {{240, 68, 1920, 1088}, 1280, 960},  // four times is too tall
      {{40, 16, 240, 208}, 240, 180},      // below 1x: the largest 4:3
      {{1, 1, 8, 16}, 8, 6},               // the last row kept only when there are others
  };
  for (const auto& each : cases) {
    const PictureFit fit = FitPixels(each.size, true);
    EXPECT_EQ(Shown(fit.screen_column), each.width) << each.size.columns;
    EXPECT_EQ(Shown(fit.screen_row), each.height) << each.size.columns;
    EXPECT_LE(fit.first_row + fit.rows, std::max(1, each.size.rows - 1));
  }
}

// At a whole scale every pixel shows as a block of equal dots, each row of the
// screen 1.2 times as tall on average; every screen pixel is shown.
TEST(PictureFitTest, EveryPixelCentreIsShown) {
  const PictureFit fit = FitPixels({120, 52, 720, 676}, true);
  std::vector<int> columns(320);
  for (const int column : fit.screen_column) {
    if (column >= 0) {
      ++columns[static_cast<std::size_t>(column)];
    }
  }
  for (const int count : columns) {
    EXPECT_EQ(count, 2);
  }
  std::vector<int> rows(200);
  for (const int row : fit.screen_row) {
    if (row >= 0) {
      ++rows[static_cast<std::size_t>(row)];
    }
  }
  for (const int count : rows) {
    EXPECT_TRUE(count == 2 || count == 3) << count;
  }
}

TEST(PictureFitTest, HalfBlocksCoverTheScreenAtFourToThree) {
  const struct {
    TerminalSize size;
    int width;
    int height;  // in half cells
  } cases[] = {
      {{80, 24, 0, 0}, 64, 48},
      {{160, 50, 0, 0}, 133, 100},
      {{200, 40, 0, 0}, 106, 80},
      {{10, 40, 0, 0}, 10, 8},
      {{1, 1, 0, 0}, 1, 1},
      {{80, 24, 800, 480}, 64, 48},  // cells of 10 x 20: half cells square
  };
  for (const auto& each : cases) {
    const PictureFit fit = FitHalfBlocks(each.size);
    EXPECT_EQ(fit.columns, each.size.columns);
    EXPECT_EQ(fit.rows, each.size.rows);
    EXPECT_EQ(Shown(fit.screen_column), each.width) << each.size.columns;
    EXPECT_EQ(Shown(fit.screen_row), each.height) << each.size.columns;
  }
}

}  // namespace
}  // namespace adcrawl::term
