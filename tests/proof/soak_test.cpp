#include <gtest/gtest.h>

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <optional>
#include <vector>

#include "support/test_pc.h"

namespace adcrawl {
namespace {

constexpr std::uint64_t kSoakFrames = 100000;
constexpr std::uint64_t kFirstCycle = 779;
constexpr std::uint64_t kCycle = 780;
constexpr std::size_t kInUseAfterStart = 131840;

// Frame n of the second cycle shows what frame n of the first did; from the
// second cycle on every frame repeats the one a cycle earlier. The ring keeps
// the last 780 frames shown, so both comparisons reach back inside it.
TEST(SoakTest, HundredThousandFramesRepeatByteForByteOnAFixedFreeStore) {
  testing::TestPc machine;
  std::vector<std::uint8_t> ring(kCycle * platform::kVisibleBytes);
  std::uint64_t frames_shown = 0;
  std::uint64_t frames_compared = 0;
  std::uint64_t mismatched_frames = 0;
  std::uint64_t first_mismatch = 0;
  std::uint64_t frames_with_store_grown = 0;
  machine.RunFrames(kSoakFrames - 1, [&](std::uint64_t n, platform::ScreenPixels screen) {
    ++frames_shown;
    if (machine.pc.dos().free_store_in_use() != kInUseAfterStart) {
      ++frames_with_store_grown;
    }
    std::optional<std::uint64_t> earlier;
    if (n >= kFirstCycle + kCycle) {
      earlier = n - kCycle;
    } else if (n >= kFirstCycle && n < kFirstCycle + kFirstCycle) {
      earlier = n - kFirstCycle;
    }
    if (earlier) {
      ++frames_compared;
      const std::uint8_t* then = ring.data() + *earlier % kCycle * platform::kVisibleBytes;
      if (std::memcmp(screen.data(), then, platform::kVisibleBytes) != 0) {
        first_mismatch = mismatched_frames == 0 ? n : first_mismatch;
        ++mismatched_frames;
      }
    }
    std::memcpy(ring.data() + n % kCycle * platform::kVisibleBytes, screen.data(),
                platform::kVisibleBytes);
  });
  EXPECT_EQ(frames_shown, kSoakFrames);
  EXPECT_EQ(frames_compared, kSoakFrames - kFirstCycle - 1)
      << "every frame but those of the first cycle and the second cycle's last";
  EXPECT_EQ(mismatched_frames, 0U) << "first at frame " << first_mismatch;
  EXPECT_EQ(frames_with_store_grown, 0U);
}

}  // namespace
}  // namespace adcrawl
