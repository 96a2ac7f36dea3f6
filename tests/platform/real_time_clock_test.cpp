/*
 * Checks the arithmetic that maps elapsed time to VGA retraces, then the clock that sleeps by it.
 * The clock tests put a fake wall time under the clock, move it by hand to stand for drawing, and
 * read the log of requested sleeps. A poll whose answer differs from the last one returns at once;
 * a poll that would repeat it sleeps to the next edge and reports the change.
 */
#include "platform/real_time_clock.h"

#include <gtest/gtest.h>

#include <vector>

namespace adcrawl::platform {
namespace {

using std::chrono::microseconds;
using std::chrono::milliseconds;
using std::chrono::nanoseconds;
using std::chrono::seconds;

TEST(RetraceArithmetic, KeepsTheVgaPaceExactly) {
  EXPECT_EQ(RetraceStart(kRetracesPerKilosecond), seconds(1000));
  EXPECT_EQ(RetracesBegunBy(seconds(1000)), kRetracesPerKilosecond);
  // A 780-frame cycle of the crawl.
  EXPECT_GT(RetraceStart(780), milliseconds(11'129));
  EXPECT_LT(RetraceStart(780), milliseconds(11'130));
}

TEST(RetraceArithmetic, StartsAndCountsAgree) {
  const std::vector<std::uint64_t> retraces = {
      1, 2, 69, 70, 71, 779, 780, 70085, 70086, 70087, 123'456'789, 1'000'000'000'000};
  // A start is the first whole nanosecond at which its retrace counts as begun, so it has to round
  // up. Retrace 1 falls at 14268184.8 ns and starts at 14268185; one nanosecond earlier the count
  // is still 0.
  for (const std::uint64_t retrace : retraces) {
    const nanoseconds start = RetraceStart(retrace);
    EXPECT_EQ(RetracesBegunBy(start), retrace) << retrace;
    EXPECT_EQ(RetracesBegunBy(start - nanoseconds(1)), retrace - 1) << retrace;
  }
}

TEST(RetraceArithmetic, RunsForMonthsWithoutOverflow) {
  // 100 days are 8640 kiloseconds of 70086 retraces each. In nanoseconds that is 8.64e15, and
  // multiplied by 70086 about 6e20, which no plain 64-bit product can hold.
  constexpr auto kHundredDays = std::chrono::hours(24 * 100);
  EXPECT_EQ(RetracesBegunBy(kHundredDays), 605'543'040u);
  EXPECT_EQ(RetraceStart(605'543'040), kHundredDays);
}

TEST(RetraceArithmetic, BitIsSetForTwoScanLinesFromEachStart) {
  EXPECT_TRUE(RetraceAt(nanoseconds(0)).in_retrace);
  EXPECT_EQ(RetraceAt(nanoseconds(0)).retraces_begun, 0u);
  EXPECT_TRUE(RetraceAt(kRetraceLength - nanoseconds(1)).in_retrace);
  EXPECT_FALSE(RetraceAt(kRetraceLength).in_retrace);
  EXPECT_FALSE(RetraceAt(RetraceStart(1) - nanoseconds(1)).in_retrace);
  EXPECT_EQ(RetraceAt(RetraceStart(1) - nanoseconds(1)).retraces_begun, 0u);
  EXPECT_TRUE(RetraceAt(RetraceStart(1)).in_retrace);
  EXPECT_EQ(RetraceAt(RetraceStart(1)).retraces_begun, 1u);
}

TEST(RetraceArithmetic, NextEdgeIsTheRetracesEndOrTheNextStart) {
  EXPECT_EQ(NextRetraceEdge(nanoseconds(0)), kRetraceLength);
  EXPECT_EQ(NextRetraceEdge(kRetraceLength - nanoseconds(1)), kRetraceLength);
  // The edge returned lies strictly after the time given, even when that time is itself an edge,
  // so a sleep to it moves time on.
  EXPECT_EQ(NextRetraceEdge(kRetraceLength), RetraceStart(1));
  EXPECT_EQ(NextRetraceEdge(RetraceStart(1) - nanoseconds(1)), RetraceStart(1));
  EXPECT_EQ(NextRetraceEdge(RetraceStart(1)), RetraceStart(1) + kRetraceLength);
}

// Wall time that moves only when the clock sleeps or the test says so.
class FakeWallTime final : public WallTime {
 public:
  nanoseconds Now() override { return now; }
  void SleepUntil(nanoseconds when) override {
    sleeps.push_back(when);
    // max keeps time from running back when the wake-up time has already passed. The log holds the
    // requested time, without the lateness.
    now = std::max(now, when + wake_late);
  }

  nanoseconds now = seconds(5);  // the clock starts at an arbitrary point of wall time
  nanoseconds wake_late = nanoseconds(0);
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
  // Declaration order matters: start_ reads wall_ and clock_ is built on it, so start_ holds the
  // time from which the clock counts its retraces.
  FakeWallTime wall_;
  nanoseconds start_ = wall_.now;
  RealTimeRetraceClock clock_{wall_};
};

TEST_F(RealTimeClockTest, SleepsThroughAWaitInsteadOfSpinning) {
  wall_.now = start_ + milliseconds(1);  // drawing, outside the retrace
  EXPECT_EQ(WaitRetrace(clock_), 2);
  ASSERT_EQ(wall_.sleeps.size(), 1u);
  EXPECT_EQ(wall_.sleeps[0], start_ + RetraceStart(1));
}

TEST_F(RealTimeClockTest, AWaitBegunInsideARetraceWaitsForTheNextOne) {
  EXPECT_EQ(WaitRetrace(clock_), 3);  // the clock starts inside retrace 0
  EXPECT_EQ(wall_.sleeps,
            (std::vector<nanoseconds>{start_ + kRetraceLength, start_ + RetraceStart(1)}));
  EXPECT_EQ(clock_.Poll().retraces_begun, 1u);
}

TEST_F(RealTimeClockTest, APollThatSeesAChangeReturnsAtOnce) {
  EXPECT_TRUE(clock_.Poll().in_retrace);
  wall_.now = start_ + milliseconds(2);
  EXPECT_FALSE(clock_.Poll().in_retrace);
  wall_.now = start_ + RetraceStart(3) + microseconds(1);
  const RetraceSample sample = clock_.Poll();
  EXPECT_TRUE(sample.in_retrace);
  EXPECT_EQ(sample.retraces_begun, 3u);
  EXPECT_TRUE(wall_.sleeps.empty());
}

TEST_F(RealTimeClockTest, FramesFollowTheRetracesOfWallTime) {
  wall_.now = start_ + milliseconds(1);
  for (int frame = 0; frame < 780; ++frame) {
    WaitRetrace(clock_);
    wall_.now += milliseconds(3);  // one frame's drawing
  }
  EXPECT_EQ(wall_.sleeps.back(), start_ + RetraceStart(780));
  EXPECT_EQ(wall_.sleeps.size(), 780u);
}

TEST_F(RealTimeClockTest, ALateFrameWaitsForTheNextRetraceAndIsNotSkipped) {
  WaitRetrace(clock_);
  // Retrace 1 starts at 14.27 ms, so drawing ends at 34.27 ms. Retrace 2 began at 28.54 ms and has
  // passed; the next start is retrace 3 at 42.80 ms.
  wall_.now += milliseconds(20);  // longer than one refresh
  WaitRetrace(clock_);
  EXPECT_EQ(wall_.sleeps.back(), start_ + RetraceStart(3));
  EXPECT_EQ(clock_.Poll().retraces_begun, 3u);
}

TEST_F(RealTimeClockTest, AnOversleptEdgeIsReportedAsTheChangeWaitedFor) {
  wall_.wake_late = milliseconds(1);      // longer than the retrace itself
  EXPECT_TRUE(clock_.Poll().in_retrace);  // the start_, inside retrace 0
  const RetraceSample woken = clock_.Poll();
  EXPECT_FALSE(woken.in_retrace);
  EXPECT_EQ(wall_.now, start_ + kRetraceLength + milliseconds(1));
  // This sleep ends 1 ms after retrace 1 began, when the bit would already be clear again. The
  // clock reports the edge it slept for; a fresh sample would hide the whole retrace from the
  // program.
  const RetraceSample next = clock_.Poll();
  EXPECT_TRUE(next.in_retrace);
  EXPECT_EQ(next.retraces_begun, 1u);
}

}  // namespace
}  // namespace adcrawl::platform
