/*
 * Runs the whole program on a test machine and checks the crawl from outside: when it restarts,
 * which canvas pixel each screen byte shows, what the scroll does to the last rows and which scan
 * codes end it. The sink's on_frame callback sees each retrace before the next frame is drawn, and
 * throwing HostStop from it ends a run without an exit status. Up to the first restart, frame n is
 * drawn after n scrolls.
 */
#include "driver/crawl_loop.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

#include "driver/run_program.h"
#include "projection/projection.h"
#include "support/test_pc.h"

namespace adcrawl {
namespace {

using testing::KeyAtFrame;
using testing::kKeyADown;
using testing::kKeyAUp;
using testing::TestPc;

TEST(CrawlLoopTest, FirstRestartAfter779FramesThenEvery780) {
  TestPc machine;
  std::vector<std::uint64_t> restarts;
  machine.sink.on_frame = [&](const platform::Frame& frame) {
    // At retrace n + 1 frame n is about to be drawn, with its count already set.
    if (machine.state->FrameCount == 0) {
      const std::uint64_t crawl_frame = frame.retrace - 1;
      restarts.push_back(crawl_frame);
      EXPECT_TRUE(std::equal(machine.state->TextCanvas, machine.state->TextCanvas + kCanvasBytes,
                             machine.state->PristineCanvas))
          << "the restart frame shows the rendered canvas";
    }
    if (frame.retrace == RetraceBeforeFrame(2400)) {
      throw platform::HostStop{};
    }
  };
  EXPECT_EQ(machine.Run(), std::nullopt);
  EXPECT_EQ(restarts, (std::vector<std::uint64_t>{779, 1559, 2339}));
}

// In frame n, screen row 119 + i shows rendered row min(i + n, 799), ink shaded 1 + i;
// samples at canvas column 80 show the next row's first pixel.
TEST(CrawlLoopTest, FrameShowsTheScrolledCanvasThroughTheTables) {
  TestPc machine;
  // The late frames sit at the edges: in 718 the lowest sample reads row 81 + 718 = 799, in 719 it
  // would need row 800 and gets 799 again, and 778 is the last frame before the restart.
  const std::vector<std::uint64_t> kFrames = {0, 1, 80, 400, 718, 719, 778};
  const testing::Screen before_crawl = testing::StarScreen();
  int checked = 0;
  machine.RunFrames(kFrames.back(), [&](std::uint64_t n, platform::ScreenPixels screen) {
    const std::uint8_t* pristine = machine.state->PristineCanvas;
    if (std::find(kFrames.begin(), kFrames.end(), n) == kFrames.end()) {
      return;
    }
    std::vector<bool> covered(platform::kVisibleBytes, false);
    for (int i = 1; i <= 80; ++i) {
      // The closing sample j = 4i is left out, since its target lies past the visible screen.
      for (int j = 0; j < 4 * i; ++j) {
        // Each earlier row m holds 4m + 1 samples, which add up to 2i * i - i - 1. Row 1 therefore
        // starts at entry 0 and row 2 at entry 5.
        const int k = 2 * i * i - i - 1 + j;
        const int column =
            SourceColumn(static_cast<std::uint16_t>(i), static_cast<std::uint16_t>(j));
        const int row = column == 80 ? i + 1 : i;
        const int rendered_row = std::min<int>(row + static_cast<int>(n), 799);
        const std::uint8_t v = pristine[rendered_row * 80 + column % 80];
        const int target = machine.state->TargetTable[k];
        ASSERT_EQ(screen[target], v == 1 ? 1 + i : v) << "frame " << n << " i " << i << " j " << j;
        covered[target] = true;
      }
    }
    for (int offset = 0; offset < platform::kVisibleBytes; ++offset) {
      if (!covered[offset]) {
        ASSERT_EQ(screen[offset], before_crawl[offset]) << "outside the trapezoid " << offset;
      }
    }
    // Counts the compared frames, so that a run which skipped one cannot pass unnoticed.
    ++checked;
  });
  EXPECT_EQ(checked, static_cast<int>(kFrames.size()));
}

TEST(CrawlLoopTest, ClosingSampleAndTheRepeatedLastRow) {
  TestPc machine({KeyAtFrame(5, kKeyADown)});
  auto& state = *machine.state;
  EXPECT_EQ(machine.Run(), 0);
  // Frame 5's last closing sample reads canvas row 81, which holds rendered row 86.
  EXPECT_EQ(machine.pc.VideoMemory()[64000], state.PristineCanvas[86 * 80]);
  // Frames 0 to 5 make six scrolls, and each one leaves another copy of row 799 above it: 799 - 6
  // = 793.
  for (int row = 799 - 6; row <= 799; ++row) {
    EXPECT_TRUE(std::equal(state.TextCanvas + row * 80, state.TextCanvas + row * 80 + 80,
                           state.PristineCanvas + 799 * 80))
        << "rows from 793 on all hold the last rendered row after six scrolls: " << row;
  }
  EXPECT_EQ(state.ScrollSource, state.TextCanvas + 80);
  EXPECT_EQ(state.K, 13040);
}

TEST(CrawlLoopTest, LastCanvasRowIsNeverWrittenByTheScroll) {
  TestPc machine({KeyAtFrame(2, kKeyADown)});
  machine.sink.on_frame = [&](const platform::Frame& frame) {
    // Retrace 1 comes before frame 0, so the mark is in place ahead of the first scroll. Three
    // scrolls, after frames 0 to 2, then carry it up to row 796, while row 799 itself must still
    // hold it.
    if (frame.retrace == 1) {
      std::fill_n(machine.state->TextCanvas + 799 * 80, 80, 0x5A);
    }
  };
  EXPECT_EQ(machine.Run(), 0);
  for (int row = 796; row <= 799; ++row) {
    EXPECT_EQ(machine.state->TextCanvas[row * 80 + 40], 0x5A) << row;
  }
}

struct KeyCase {
  const char* name;
  // Read through GetParam(), which cppcheck does not follow.
  // cppcheck-suppress unusedStructMember
  std::vector<platform::ScriptedKeys::Event> events;
  std::optional<std::int32_t> frames_drawn;  // nothing: still running after 1,600 frames
};

void PrintTo(const KeyCase& key_case, std::ostream* out) { *out << key_case.name; }

class CrawlKeyTest : public ::testing::TestWithParam<KeyCase> {};

TEST_P(CrawlKeyTest, EndsOnlyOnAKeyGoingDown) {
  TestPc machine(GetParam().events);
  std::uint64_t retraces = 0;
  machine.sink.on_frame = [&](const platform::Frame& frame) {
    retraces = frame.retrace;
    if (frame.retrace == RetraceBeforeFrame(1600)) {
      throw platform::HostStop{};
    }
  };
  const std::optional<int> status = machine.Run();
  if (GetParam().frames_drawn) {
    EXPECT_EQ(status, 0);
    // The count equals the frames drawn only before the first restart, so an expected value here
    // has to stay below 780.
    EXPECT_EQ(machine.state->FrameCount, *GetParam().frames_drawn);
    EXPECT_EQ(retraces, RetraceBeforeFrame(*GetParam().frames_drawn - 1));
  } else {
    EXPECT_EQ(status, std::nullopt);
  }
}

// The key is tested after a frame is drawn, so even a key held from the start lets one frame
// through, and a key at frame 40 gives 41. Codes up to 0x7F end the crawl and those from 0x80 do
// not. A press followed by its release before the same test is missed, because the release is the
// code then found.
INSTANTIATE_TEST_SUITE_P(
    Keys, CrawlKeyTest,
    ::testing::Values(KeyCase{"HeldAtTheFirstTest", {{0, kKeyADown}}, 1},
                      KeyCase{"DownAfterFrame40", {KeyAtFrame(40, kKeyADown)}, 41},
                      KeyCase{"ReleasesNeverEnd",
                              {KeyAtFrame(3, kKeyAUp), KeyAtFrame(9, 0xE0), KeyAtFrame(12, 0xFF)},
                              std::nullopt},
                      KeyCase{"PressAndReleaseBetweenTwoTests",
                              {KeyAtFrame(7, kKeyADown), KeyAtFrame(7, kKeyAUp)},
                              std::nullopt},
                      KeyCase{"HighestMakeCode", {KeyAtFrame(100, 0x7F)}, 101},
                      KeyCase{"LowestBreakCode", {KeyAtFrame(100, 0x80)}, std::nullopt}),
    [](const ::testing::TestParamInfo<KeyCase>& info) { return info.param.name; });

}  // namespace
}  // namespace adcrawl
