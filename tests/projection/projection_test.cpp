/*
 * Checks the two tables that BuildProjection fills to spread 80-byte source rows over a shape that
 * widens down the screen. Row i, from 1 to 80, has 4 * i pixels and one closing entry; for a
 * pixel, one table holds the offset in the source and the other the offset on the 320-pixel-wide
 * screen. The fixture builds both tables afresh for each test. Much of the checking is about which
 * way exact halves round.
 */
#include "projection/projection.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <set>

namespace adcrawl {
namespace {

// Row m takes 4 * m + 1 entries, and those of the rows before i add up to this: 0 for row 1, 5 for
// row 2, 14 for row 3. For row 81 it would give 13040, the final value of K.
int FirstEntryOfRow(int i) { return 2 * i * i - i - 1; }

class ProjectionTest : public ::testing::Test {
 protected:
  void SetUp() override {
    state_ = std::make_unique<ProgramState>();
    // This filler lies far above the largest source offset, 6480, so a source entry that was never
    // written stands out.
    state_->SourceTable.fill(0xBEEF);
    state_->TargetTable.fill(0xBEEF);
    BuildProjection(*state_);
  }
  std::uint16_t Source(int i, int j) const { return state_->SourceTable[FirstEntryOfRow(i) + j]; }
  std::uint16_t Target(int i, int j) const { return state_->TargetTable[FirstEntryOfRow(i) + j]; }

  std::unique_ptr<ProgramState> state_;
};

TEST_F(ProjectionTest, LeavesCountersAndWritesNothingPastTheLastSample) {
  EXPECT_EQ(state_->I, 80);
  EXPECT_EQ(state_->J, 320);
  EXPECT_EQ(state_->K, 13040);
  for (int k = kSampleCount; k < kSampleTableEntries; ++k) {
    ASSERT_EQ(state_->SourceTable[k], 0xBEEF) << k;
    ASSERT_EQ(state_->TargetTable[k], 0xBEEF) << k;
  }
}

TEST_F(ProjectionTest, TwelveHalvesRoundDownAndEveryOtherHalfRoundsUp) {
  struct LowHalf {
    int i, j, source, entry;
  };
  const LowHalf kLowHalves[] = {
      {24, 9, 1927, 1136},  {24, 15, 1932, 1142},  {24, 33, 1947, 1160},  {24, 63, 1972, 1190},
      {24, 69, 1977, 1196}, {24, 75, 1982, 1202},  {48, 18, 3847, 4577},  {48, 30, 3852, 4589},
      {48, 66, 3867, 4625}, {48, 126, 3892, 4685}, {48, 138, 3897, 4697}, {48, 150, 3902, 4709},
  };
  for (const LowHalf& half : kLowHalves) {
    EXPECT_EQ(FirstEntryOfRow(half.i) + half.j, half.entry);
    EXPECT_EQ(state_->SourceTable[half.entry], half.source) << half.i << "," << half.j;
  }
  int halves = 0;
  int rounded_down = 0;
  for (int i = 1; i <= 80; ++i) {
    for (int j = 0; j < 4 * i; ++j) {
      // The exact column is 20 * j / i; adding a half and cutting off gives this integer form.
      // Entry 9 of row 24 is 7.5, so nearest_up is 384 / 48 = 8, while the table holds 7.
      const int nearest_up = (40 * j + i) / (2 * i);
      // 40 * j / i is twice the exact column, so an odd whole number there marks an exact half.
      const bool is_half = (40 * j) % i == 0 && (40 * j / i) % 2 == 1;
      halves += is_half;
      const int column = Source(i, j) - 80 * i;
      if (column != nearest_up) {
        ASSERT_TRUE(is_half) << i << "," << j;
        ASSERT_EQ(column, nearest_up - 1);
        ++rounded_down;
      }
    }
  }
  EXPECT_EQ(halves, 288);
  EXPECT_EQ(rounded_down, 12);
}

TEST_F(ProjectionTest, RowsAtTheEdges) {
  struct RowCase {
    int i, first_entry, last_entry, first_target, last_target, first_source, last_source,
        closing_source;
  };
  const RowCase kRows[] = {
      {1, 0, 4, 38557, 38560, 80, 140, 160},
      {2, 5, 13, 38875, 38882, 160, 230, 240},
      {20, 779, 859, 44599, 44678, 1600, 1679, 1680},
      {40, 3159, 3319, 50959, 51118, 3200, 3280, 3280},
      {79, 12402, 12718, 63361, 63676, 6320, 6400, 6400},
      {80, 12719, 13039, 63679, 63998, 6400, 6480, 6480},
  };
  for (const RowCase& row : kRows) {
    SCOPED_TRACE(row.i);
    EXPECT_EQ(FirstEntryOfRow(row.i), row.first_entry);
    EXPECT_EQ(FirstEntryOfRow(row.i) + 4 * row.i, row.last_entry);
    EXPECT_EQ(Target(row.i, 0), row.first_target);
    EXPECT_EQ(Target(row.i, 4 * row.i - 1), row.last_target);
    EXPECT_EQ(Source(row.i, 0), row.first_source);
    EXPECT_EQ(Source(row.i, 4 * row.i - 1), row.last_source);
    // The closing entry comes after the row's pixels, and its source is the first byte of the next
    // row, 80 * i + 80.
    EXPECT_EQ(Source(row.i, 4 * row.i), row.closing_source);
    EXPECT_EQ(Target(row.i, 4 * row.i), kClosingTarget);
    for (int j = 1; j < 4 * row.i; ++j) {
      ASSERT_EQ(Target(row.i, j), Target(row.i, j - 1) + 1) << "row pixels are adjacent";
    }
  }
  EXPECT_EQ(Source(1, 1), 100);
  EXPECT_EQ(Source(1, 2), 120);
  for (int j = 0; j < 8; ++j) {
    EXPECT_EQ(Source(2, j), 160 + 10 * j);
  }
  for (int j = 0; j < 80; ++j) {
    EXPECT_EQ(Source(20, j), 1600 + j) << "row 20 is one to one";
  }
}

TEST_F(ProjectionTest, BottomRowAndTheRightmostColumn) {
  const int kRow80Start[] = {6400, 6400, 6401, 6401, 6401, 6401, 6402};
  for (int j = 0; j < 7; ++j) {
    EXPECT_EQ(Source(80, j), kRow80Start[j]) << j;
  }
  const int kRow80End[] = {6479, 6479, 6480, 6480};
  for (int j = 0; j < 4; ++j) {
    EXPECT_EQ(Source(80, 316 + j), kRow80End[j]) << j;
  }
  EXPECT_EQ(Source(39, 155), 3199);
  EXPECT_EQ(state_->SourceTable[3318], 3280);
  EXPECT_EQ(state_->TargetTable[3318], 51118);
  for (int i = 20; i <= 80; ++i) {
    const int last_column = Source(i, 4 * i - 1) - 80 * i;
    // Before rounding, the last column is 80 - 20 / i: 79.49 in row 39 gives 79, and 79.5 in row
    // 40 gives 80.
    EXPECT_EQ(last_column, i >= 40 ? 80 : 79) << "from row 40 on the next row's first byte " << i;
  }
}

TEST_F(ProjectionTest, SameHalfRoundsByRow) {
  // 7.5 becomes 8 in rows 8 and 40 but 7 in rows 24 and 48, and row 24 itself rounds 2.5 up, so no
  // rule on the fraction alone yields these values.
  EXPECT_EQ(Source(8, 3), 648);
  EXPECT_EQ(Source(40, 15), 3208);
  EXPECT_EQ(Source(24, 9), 1927);
  EXPECT_EQ(Source(48, 18), 3847);
  EXPECT_EQ(Source(24, 3), 1923);
  EXPECT_EQ(Source(24, 57), 1968);
  EXPECT_EQ(Source(80, 2), 6401);
  for (int i : {40, 80}) {
    for (int j = 0; j < 4 * i; ++j) {
      EXPECT_EQ(Source(i, j) - 80 * i, (40 * j + i) / (2 * i)) << i << "," << j;
    }
  }
}

TEST_F(ProjectionTest, RangesAndDistinctVisibleTargets) {
  std::set<std::uint16_t> visible;
  for (int i = 1; i <= 80; ++i) {
    for (int j = 0; j <= 4 * i; ++j) {
      const int k = FirstEntryOfRow(i) + j;
      ASSERT_GE(state_->SourceTable[k], 80 * i);
      ASSERT_LE(state_->SourceTable[k], 80 * i + 80);
      if (j < 4 * i) {
        ASSERT_GE(state_->TargetTable[k], 38557);
        ASSERT_LE(state_->TargetTable[k], 63998);
        ASSERT_EQ(state_->TargetTable[k] / 320, i == 80 && j == 0 ? 198 : 119 + i);
        visible.insert(state_->TargetTable[k]);
      }
    }
  }
  // The row widths add up to 4 * (80 * 81 / 2) = 12960, so a smaller set would mean that two
  // pixels share a target.
  EXPECT_EQ(visible.size(), 12960U);
  EXPECT_EQ(visible.count(63999), 0U);
  EXPECT_EQ(
      *std::max_element(state_->SourceTable.begin(), state_->SourceTable.begin() + kSampleCount),
      6480);
}

}  // namespace
}  // namespace adcrawl
