#include "hosts/web/page_clock.h"

#include <gtest/gtest.h>

#include <chrono>
#include <vector>

namespace adcrawl::web {
namespace {

using platform::ClockTime;

// Animation frames at a monitor's rate, from page time 0.
class MonitorFrames final : public AnimationFrames {
 public:
  explicit MonitorFrames(int hertz) : period_(std::chrono::seconds(1)) { period_ /= hertz; }

  ClockTime period() const { return period_; }
  ClockTime Now() override { return now_; }
  void Await() override {
    now_ += period_;
    ++frames;
  }

  int frames = 0;

 private:
  ClockTime period_;
  ClockTime now_{0};
};

// The program's wait for a retrace start: the bit goes low, then high.
platform::RetraceSample WaitRetrace(platform::RetraceClock& clock) {
  while (clock.Poll().in_retrace) {
  }
  platform::RetraceSample sample;
  do {
    sample = clock.Poll();
  } while (!sample.in_retrace);
  return sample;
}

class PageClockTest : public ::testing::TestWithParam<int> {};

TEST_P(PageClockTest, EveryRetraceStartComesOnceAndNeverAheadOfThePage) {
  MonitorFrames frames(GetParam());
  PageRetraceClock clock(frames);
  EXPECT_EQ(clock.Poll().retraces_begun, 0U);
  for (std::uint64_t retrace = 1; retrace <= 1000; ++retrace) {
    const platform::RetraceSample sample = WaitRetrace(clock);
    ASSERT_EQ(sample.retraces_begun, retrace);
    ASSERT_LE(platform::RetraceStart(retrace), frames.Now()) << "retrace " << retrace;
    // Waited for no more animation frames than it took the page to get there.
    ASSERT_LT(frames.Now() - frames.period(), platform::RetraceStart(retrace));
  }
}

INSTANTIATE_TEST_SUITE_P(MonitorRates, PageClockTest, ::testing::Values(60, 120, 144));

TEST(PageClock, StartsInRetraceZeroWithoutWaiting) {
  MonitorFrames frames(60);
  PageRetraceClock clock(frames);
  const platform::RetraceSample first = clock.Poll();
  EXPECT_TRUE(first.in_retrace);
  EXPECT_EQ(first.retraces_begun, 0U);
  EXPECT_EQ(frames.frames, 0);
}

}  // namespace
}  // namespace adcrawl::web
