#include "hosts/export/image_scaling.h"

#include <gtest/gtest.h>

#include <numeric>

#include "platform/host_interfaces.h"

namespace adcrawl::exporting {
namespace {

struct ScaleCase {
  Enlargement enlargement;
  int width;
  int height;
};

const ScaleCase kCases[] = {
    {{1, false}, 320, 200}, {{3, false}, 960, 600},  {{1, true}, 320, 240},
    {{2, true}, 640, 480},  {{5, true}, 1600, 1200},
};

// Each source pixel shows as a block: `scale` columns, and `scale` rows, or with
// the aspect 6/5 of that, exactly 6 rows per 5 of scale when the scale allows.
TEST(FrameScalerTest, EnlargesByNearestNeighbour) {
  std::vector<std::uint8_t> frame(platform::kVisibleBytes);
  for (int n = 0; n < platform::kVisibleBytes; ++n) {
    frame[n] = static_cast<std::uint8_t>(n % 320 + n / 320 * 7);
  }
  for (const ScaleCase& c : kCases) {
    const FrameScaler scaler(c.enlargement);
    ASSERT_EQ(scaler.width(), c.width);
    ASSERT_EQ(scaler.height(), c.height);
    std::vector<std::uint8_t> out;
    scaler.Scale(platform::ScreenPixels(frame.data(), platform::kVisibleBytes), out);
    ASSERT_EQ(out.size(), static_cast<std::size_t>(c.width) * c.height);
    std::vector<int> rows_per_source(platform::kScreenHeight, 0);
    for (int y = 0; y < c.height; ++y) {
      const int source_y = y * platform::kScreenHeight / c.height;
      ++rows_per_source[source_y];
      for (int x = 0; x < c.width; ++x) {
        ASSERT_EQ(out[y * c.width + x], frame[source_y * 320 + x / c.enlargement.scale])
            << c.width << "x" << c.height << " at " << x << "," << y;
      }
    }
    const int least = *std::min_element(rows_per_source.begin(), rows_per_source.end());
    const int most = *std::max_element(rows_per_source.begin(), rows_per_source.end());
    EXPECT_LE(most - least, 1);
    if (c.enlargement.aspect && c.enlargement.scale % 5 == 0) {
      EXPECT_EQ(least, c.enlargement.scale * 6 / 5);
      EXPECT_EQ(most, least);
    }
  }
}

// The screen rows and columns behind the enlargement, as an encoder reads
// them instead of the enlarged picture, say what Scale draws.
TEST(FrameScalerTest, TellsWhichScreenPixelsEachPartShows) {
  for (const ScaleCase& c : kCases) {
    const FrameScaler scaler(c.enlargement);
    const int scale = c.enlargement.scale;
    for (int y = 0; y < c.height; ++y) {
      ASSERT_EQ(scaler.ScreenRow(y), y * platform::kScreenHeight / c.height) << c.height;
    }
    for (const auto& [first, last] : {std::pair{0, 199}, std::pair{7, 7}, std::pair{13, 150}}) {
      const auto [begin, end] = scaler.RowsShowing(first, last);
      EXPECT_EQ(scaler.ScreenRow(begin), first);
      EXPECT_TRUE(begin == 0 || scaler.ScreenRow(begin - 1) == first - 1);
      EXPECT_EQ(scaler.ScreenRow(end - 1), last);
      EXPECT_TRUE(end == c.height || scaler.ScreenRow(end) == last + 1);
    }
    EXPECT_EQ(scaler.ColumnsShowing(5, 9), std::pair(5 * scale, 10 * scale));
    // Whole columns, and from the middle of one to the middle of another.
    for (const auto& [begin, end] : {std::pair{0, c.width}, std::pair{scale / 2, c.width - 1}}) {
      std::vector<FrameScaler::ColumnRun> runs;
      scaler.ColumnRuns(begin, end, runs);
      int x = begin;
      for (const FrameScaler::ColumnRun& run : runs) {
        ASSERT_GT(run.count, 0);
        for (int n = 0; n < run.count; ++n, ++x) {
          ASSERT_EQ(run.screen_column, x / scale) << c.width << " at " << x;
        }
      }
      EXPECT_EQ(x, end);
      EXPECT_EQ(runs.size(), static_cast<std::size_t>((end - 1) / scale - begin / scale + 1));
    }
  }
}

}  // namespace
}  // namespace adcrawl::exporting
