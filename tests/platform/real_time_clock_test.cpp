#include "platform/real_time_clock.h"

#include <gtest/gtest.h>

#include <vector>

namespace adcrawl::platform {
namespace {

using std::chrono::nanoseconds;
using namespace std::chrono_literals;

TEST(RetraceArithmetic, KeepsTheVgaPaceExactly) {
  EXPECT_EQ(RetraceStart(kRetracesPerKilosecond), 1000s);
  EXPECT_EQ(RetracesBegunBy(1000s), kRetracesPerKilosecond);
  // A 780-frame cycle of the crawl.
  EXPECT_GT(RetraceStart(780), 11'129ms);
  EXPECT_LT(RetraceStart(780), 11'130ms);
}

TEST(RetraceArithmetic, StartsAndCountsAgree) {
  const std::vector<std::uint64_t> retraces = {
      1, 2, 69, 70, 71, 779, 780, 70085, 70086, 70087, 123'456'789, 1'000'000'000'000};
  for (const std::uint64_t retrace : retraces) {
    const nanoseconds start = RetraceStart(retrace);
    EXPECT_EQ(RetracesBegunBy(start), retrace) << retrace;
    EXPECT_EQ(RetracesBegunBy(start - 1ns), retrace - 1) << retrace;
  }
}

TEST(RetraceArithmetic, RunsForMonthsWithoutOverflow) {
  constexpr auto kHundredDays = std::chrono::hours(24 * 100);
  EXPECT_EQ(RetracesBegunBy(kHundredDays), 605'543'040u);
  EXPECT_EQ(RetraceStart(605'543'040), kHundredDays);
}

TEST(RetraceArithmetic, BitIsSetForTwoScanLinesFromEachStart) {
  EXPECT_TRUE(RetraceAt(0ns).in_retrace);
  EXPECT_EQ(RetraceAt(0ns).retraces_begun, 0u);
  EXPECT_TRUE(RetraceAt(kRetraceLength - 1ns).in_retrace);
  EXPECT_FALSE(RetraceAt(kRetraceLength).in_retrace);
  EXPECT_FALSE(RetraceAt(RetraceStart(1) - 1ns).in_retrace);
  EXPECT_EQ(RetraceAt(RetraceStart(1) - 1ns).retraces_begun, 0u);
  EXPECT_TRUE(RetraceAt(RetraceStart(1)).in_retrace);
  EXPECT_EQ(RetraceAt(RetraceStart(1)).retraces_begun, 1u);
}

TEST(RetraceArithmetic, NextEdgeIsTheRetracesEndOrTheNextStart) {
  EXPECT_EQ(NextRetraceEdge(0ns), kRetraceLength);
  EXPECT_EQ(NextRetraceEdge(kRetraceLength - 1ns), kRetraceLength);
  EXPECT_EQ(NextRetraceEdge(kRetraceLength), RetraceStart(1));
  EXPECT_EQ(NextRetraceEdge(RetraceStart(1) - 1ns), RetraceStart(1));
  EXPECT_EQ(NextRetraceEdge(RetraceStart(1)), RetraceStart(1) + kRetraceLength);
}

// Wall time that moves only when the clock sleeps or the test says so.
class FakeWallTime final : public WallTime {
 public:
  nanoseconds Now() override { return now; }
  void SleepUntil(nanoseconds when) override {
    sleeps.push_back(when);
    now = std::max(now, when + wake_late);
  }

  nanoseconds now = 5s;  // the clock starts at an arbitrary point of wall time
  nanoseconds wake_late = 0ns;
  std::vector<nanoseconds> sleeps;
};

// The program's wait: the bit false, then true. Returns the polls it took.
int WaitRetrace(RetraceClock& clock) {
  int polls = 1;
  while (clock.Poll().in_retrace) {
    ++polls;
  }
  ++polls;
  while (!clock.Poll().in_retrace) {
    ++polls;
  }
  return polls;
}

class RealTimeClockTest : public ::testing::Test {
 protected:
  FakeWallTime wall;
  nanoseconds start = wall.now;
  RealTimeRetraceClock clock{wall};
};

TEST_F(RealTimeClockTest, SleepsThroughAWaitInsteadOfSpinning) {
  wall.now = start + 1ms;  // drawing, outside the retrace
  EXPECT_EQ(WaitRetrace(clock), 2);
  ASSERT_EQ(wall.sleeps.size(), 1u);
  EXPECT_EQ(wall.sleeps[0], start + RetraceStart(1));
}

TEST_F(RealTimeClockTest, AWaitBegunInsideARetraceWaitsForTheNextOne) {
  EXPECT_EQ(WaitRetrace(clock), 3);  // the clock starts inside retrace 0
  EXPECT_EQ(wall.sleeps,
            (std::vector<nanoseconds>{start + kRetraceLength, start + RetraceStart(1)}));
  EXPECT_EQ(clock.Poll().retraces_begun, 1u);
}

TEST_F(RealTimeClockTest, APollThatSeesAChangeReturnsAtOnce) {
  EXPECT_TRUE(clock.Poll().in_retrace);
  wall.now = start + 2ms;
  EXPECT_FALSE(clock.Poll().in_retrace);
  wall.now = start + RetraceStart(3) + 1us;
  const RetraceSample sample = clock.Poll();
  EXPECT_TRUE(sample.in_retrace);
  EXPECT_EQ(sample.retraces_begun, 3u);
  EXPECT_TRUE(wall.sleeps.empty());
}

TEST_F(RealTimeClockTest, FramesFollowTheRetracesOfWallTime) {
  wall.now = start + 1ms;
  for (int frame = 0; frame < 780; ++frame) {
    WaitRetrace(clock);
    wall.now += 3ms;  // one frame's drawing
  }
  EXPECT_EQ(wall.sleeps.back(), start + RetraceStart(780));
  EXPECT_EQ(wall.sleeps.size(), 780u);
}

TEST_F(RealTimeClockTest, ALateFrameWaitsForTheNextRetraceAndIsNotSkipped) {
  WaitRetrace(clock);
  wall.now += 20ms;  // longer than one refresh
  WaitRetrace(clock);
  EXPECT_EQ(wall.sleeps.back(), start + RetraceStart(3));
  EXPECT_EQ(clock.Poll().retraces_begun, 3u);
}

TEST_F(RealTimeClockTest, AnOversleptEdgeIsReportedAsTheChangeWaitedFor) {
  wall.wake_late = 1ms;                  // longer than the retrace itself
  EXPECT_TRUE(clock.Poll().in_retrace);  // the start, inside retrace 0
  const RetraceSample woken = clock.Poll();
  EXPECT_FALSE(woken.in_retrace);
  EXPECT_EQ(wall.now, start + kRetraceLength + 1ms);
  const RetraceSample next = clock.Poll();
  EXPECT_TRUE(next.in_retrace);
  EXPECT_EQ(next.retraces_begun, 1u);
}

}  // namespace
}  // namespace adcrawl::platform
