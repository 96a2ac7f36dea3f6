#include "hosts/export/gif_timing.h"

#include <gtest/gtest.h>

#include <cstdlib>

namespace adcrawl::exporting {
namespace {

// Every shown frame starts a group of crawl frames; the delays summed up to the
// end of each group stay within 1 cs of the group's end at 70 frames a second.
TEST(GifTimingTest, DelaysKeepRealTimeAndTheMinimum) {
  for (const std::uint64_t step : {2, 3, 5, 7, 70}) {
    for (std::uint64_t count = 1; count <= 1600; ++count) {
      const GifTiming timing(count, step);
      std::uint64_t summed = 0;
      std::uint64_t shown = 0;
      std::uint64_t last_shown = 0;
      for (std::uint64_t frame = 0; frame < count; ++frame) {
        if (!timing.Shows(frame)) {
          continue;
        }
        ASSERT_EQ(frame % step, 0U);
        if (shown > 0) {
          // The time so far reaches the start of this frame.
          const auto drift =
              static_cast<long long>(summed * 70) - static_cast<long long>(frame * 100);
          ASSERT_LE(std::llabs(drift), 70)
              << "step " << step << " count " << count << " at " << frame;
        }
        const std::uint16_t delay = timing.DelayOf(frame);
        ASSERT_GE(delay, kMinimumDelayCentiseconds) << step << " " << count << " " << frame;
        summed += delay;
        ++shown;
        last_shown = frame;
      }
      ASSERT_TRUE(timing.Shows(0));
      ASSERT_GE(count - last_shown, 1U);
      const auto drift = static_cast<long long>(summed * 70) - static_cast<long long>(count * 100);
      ASSERT_LE(std::llabs(drift), 70) << "step " << step << " count " << count;
    }
  }
}

TEST(GifTimingTest, OneCycleShowsEverySecondFrame) {
  const GifTiming timing(780, 2);
  int shown = 0;
  std::uint64_t summed = 0;
  for (std::uint64_t frame = 0; frame < 780; ++frame) {
    if (timing.Shows(frame)) {
      ++shown;
      summed += timing.DelayOf(frame);
    }
  }
  EXPECT_EQ(shown, 390);
  EXPECT_EQ(summed, 1114U);  // 780 / 70 s
}

struct LastFrameCase {
  std::uint64_t count;
  std::uint64_t step;
  std::uint64_t last_shown;
  std::uint16_t last_delay;
};

TEST(GifTimingTest, AShortLastFrameGivesItsTimeToTheOneBefore) {
  const LastFrameCase kCases[] = {
      {779, 2, 776, 4},                // 776..778: three frames, 4.3 cs
      {780, 2, 778, 3}, {1, 2, 0, 2},  // alone, it still gets the minimum
      {3, 2, 0, 4},     {4, 3, 0, 6}, {5, 3, 3, 3},
  };
  for (const LastFrameCase& c : kCases) {
    const GifTiming timing(c.count, c.step);
    std::uint64_t last = 0;
    for (std::uint64_t frame = 0; frame < c.count; ++frame) {
      if (timing.Shows(frame)) {
        last = frame;
      }
    }
    EXPECT_EQ(last, c.last_shown) << c.count << " " << c.step;
    EXPECT_EQ(timing.DelayOf(last), c.last_delay) << c.count << " " << c.step;
  }
}

}  // namespace
}  // namespace adcrawl::exporting
