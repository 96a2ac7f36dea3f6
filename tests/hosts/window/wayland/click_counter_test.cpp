#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "hosts/window/wayland/wayland_input.h"

namespace adcrawl::window::wayland {
namespace {

struct Press {
  std::uint32_t milliseconds;
  double x;
  double y;
};

// Read through GetParam(), which cppcheck does not follow.
struct Run {
  // cppcheck-suppress unusedStructMember
  const char* what;
  // cppcheck-suppress unusedStructMember
  std::vector<Press> presses;
  // cppcheck-suppress unusedStructMember
  std::vector<int> clicks;  // the count each press gets
};

class ClickRuns : public ::testing::TestWithParam<Run> {};

TEST_P(ClickRuns, CountAsADesktopDoes) {
  ClickCounter counter;
  std::vector<int> clicks;
  for (const Press& press : GetParam().presses) {
    clicks.push_back(counter.Press(press.milliseconds, press.x, press.y));
  }
  EXPECT_EQ(clicks, GetParam().clicks) << GetParam().what;
}

constexpr std::uint32_t kLimit = ClickCounter::kDoubleClickMilliseconds;
constexpr double kRadius = ClickCounter::kDoubleClickRadius;

INSTANTIATE_TEST_SUITE_P(
    Presses, ClickRuns,
    ::testing::Values(
        Run{"a double-click", {{1000, 10, 10}, {1000 + kLimit, 10, 10}}, {1, 2}},
        Run{"too slow", {{1000, 10, 10}, {1001 + kLimit, 10, 10}}, {1, 1}},
        Run{"moved within the radius",
            {{1000, 10, 10}, {1100, 10 + kRadius, 10 - kRadius}},
            {1, 2}},
        Run{"moved too far", {{1000, 10, 10}, {1100, 11 + kRadius, 10}}, {1, 1}},
        // A third click is no second double-click, and the radius stays the first's.
        Run{"a triple-click", {{0, 0, 0}, {100, 0, 0}, {200, 0, 0}, {300, 0, 0}}, {1, 2, 3, 4}},
        Run{"drifting away", {{0, 0, 0}, {100, 30, 0}, {200, 60, 0}}, {1, 2, 1}},
        Run{"as the compositor's clock wraps", {{0xFFFFFF00, 5, 5}, {0x10, 5, 5}}, {1, 2}}));

}  // namespace
}  // namespace adcrawl::window::wayland
