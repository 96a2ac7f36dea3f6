#include <gtest/gtest.h>

#include <algorithm>
#include <cstddef>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "support/free_store_run.h"

namespace adcrawl {
namespace {

using testing::FreeStoreOutcome;

// Started from another text mode, so "unchanged" cannot pass by chance.
constexpr std::uint8_t kStartMode = 0x01;
// Far above the three buffers; the search for the first success stops here.
constexpr std::size_t kLargestTried = 1 << 20;
// Between the bisected boundaries a plain walk in this step looks for any other outcome.
constexpr std::size_t kWalkStep = 97;

// Runs are told apart by how they ended and what they printed: each failure
// point prints a line of its own.
using OutcomeKey = std::pair<std::optional<int>, std::string>;

class FreeStoreRuns {
 public:
  const FreeStoreOutcome& At(std::size_t bytes) {
    auto found = runs_.find(bytes);
    if (found == runs_.end()) {
      found = runs_.emplace(bytes, testing::RunWithFreeStore(bytes, kStartMode)).first;
    }
    return found->second;
  }
  OutcomeKey KeyAt(std::size_t bytes) {
    const FreeStoreOutcome& outcome = At(bytes);
    return {outcome.status, outcome.console};
  }

 private:
  std::map<std::size_t, FreeStoreOutcome> runs_;
};

// The smallest size in (low, high] where holds is true, given false at low and true at high.
std::size_t FirstWhere(std::size_t low, std::size_t high,
                       const std::function<bool(std::size_t)>& holds) {
  while (high - low > 1) {
    const std::size_t middle = low + (high - low) / 2;
    (holds(middle) ? high : low) = middle;
  }
  return high;
}

// The display and store each outcome leaves, in the order they come as the store grows.
void ExpectOutcome(std::size_t index, const FreeStoreOutcome& outcome) {
  constexpr std::size_t kInUse[] = {0, 64000, 67840, 131840};
  ASSERT_LT(index, std::size(kInUse));
  EXPECT_EQ(outcome.in_use, kInUse[index]) << "nothing is freed, nothing more is taken";
  if (index == 3) {
    EXPECT_EQ(outcome.status, 0);
    EXPECT_EQ(outcome.console, "");
    EXPECT_EQ(outcome.mode, platform::kModeText80x25);
    EXPECT_EQ(outcome.modes_set, (std::vector<std::uint8_t>{0x13, 0x13, 0x03}));
    return;
  }
  EXPECT_EQ(outcome.status, 203);
  EXPECT_TRUE(testing::IsFailureLine(outcome.console)) << outcome.console;
  if (index == 2) {
    EXPECT_EQ(outcome.mode, platform::kModeGraphics320x200);
    EXPECT_EQ(outcome.modes_set, (std::vector<std::uint8_t>{0x13, 0x13}));
    EXPECT_TRUE(outcome.star_screen);
  } else {
    EXPECT_EQ(outcome.mode, kStartMode);
    EXPECT_TRUE(outcome.modes_set.empty());
    EXPECT_TRUE(outcome.untouched_screen);
  }
}

TEST(FaultSweepTest, FourOutcomesInOrderAsTheFreeStoreGrows) {
  FreeStoreRuns runs;
  auto succeeds = [&](std::size_t bytes) { return runs.At(bytes).status == 0; };
  ASSERT_FALSE(succeeds(0));
  ASSERT_TRUE(succeeds(kLargestTried));
  const std::size_t first_success = FirstWhere(0, kLargestTried, succeeds);

  // Each boundary is where the outcome first differs from the one before it.
  std::vector<OutcomeKey> outcomes{runs.KeyAt(0)};
  std::vector<std::size_t> boundaries;
  while (outcomes.back() != runs.KeyAt(first_success) && boundaries.size() < 4) {
    const std::size_t from = boundaries.empty() ? 0 : boundaries.back();
    const OutcomeKey current = outcomes.back();
    boundaries.push_back(FirstWhere(
        from, first_success, [&](std::size_t bytes) { return runs.KeyAt(bytes) != current; }));
    outcomes.push_back(runs.KeyAt(boundaries.back()));
  }
  EXPECT_EQ(boundaries, (std::vector<std::size_t>{64000, 67840, 131840}));
  ASSERT_EQ(outcomes.size(), 4U);
  for (std::size_t a = 0; a < outcomes.size(); ++a) {
    for (std::size_t b = a + 1; b < outcomes.size(); ++b) {
      EXPECT_NE(outcomes[a], outcomes[b]) << "outcomes " << a << " and " << b;
    }
  }

  // Every size walked, boundaries and their neighbours included, shows the
  // outcome its place between the boundaries calls for.
  std::vector<std::size_t> sizes;
  for (std::size_t bytes = 0; bytes <= first_success; bytes += kWalkStep) {
    sizes.push_back(bytes);
  }
  for (const std::size_t boundary : boundaries) {
    sizes.insert(sizes.end(), {boundary - 1, boundary, boundary + 1});
  }
  for (const std::size_t bytes : sizes) {
    SCOPED_TRACE(bytes);
    const auto index = static_cast<std::size_t>(
        std::upper_bound(boundaries.begin(), boundaries.end(), bytes) - boundaries.begin());
    ASSERT_EQ(runs.KeyAt(bytes), outcomes[index]);
    ExpectOutcome(index, runs.At(bytes));
  }
}

}  // namespace
}  // namespace adcrawl
