/*
 * Runs the program from start to exit and checks what it leaves behind: exit status, video modes
 * set, console text and memory in use. Further tests compare whole runs frame by frame, and the
 * last one cuts the free store short at each allocation in turn. The three blocks are taken in a
 * fixed order, text canvas, glyph strip, pristine canvas, and the expected sizes and screens
 * depend on it.
 */
#include "driver/main_sequence.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <set>
#include <string>

#include "support/free_store_run.h"
#include "support/test_pc.h"
#include "text/message_file.h"

namespace adcrawl {
namespace {

using testing::KeyAtFrame;
using testing::kKeyADown;
using testing::TestPc;

TEST(MainSequenceTest, KeyPressEndsInClearedTextModeWithStatusZeroAndNoOutput) {
  TestPc machine({KeyAtFrame(3, kKeyADown)});
  machine.pc.SetVideoMode(0x01);  // started from another text mode
  // Forgets the mode set made by the test itself, so the list below holds only the program's own.
  machine.sink.modes.clear();
  EXPECT_EQ(machine.Run(), 0);
  EXPECT_EQ(machine.pc.vga().mode(), platform::kModeText80x25);
  EXPECT_TRUE(std::all_of(machine.pc.vga().text_screen().begin(),
                          machine.pc.vga().text_screen().end(),
                          [](std::uint16_t cell) { return (cell & 0xFF) == ' '; }));
  EXPECT_EQ(machine.console.str(), "");
  // The glyph capture sets the graphics mode twice, before writing the glyphs and again to clear
  // them; the last entry is the return to text.
  EXPECT_EQ(machine.sink.modes, (std::vector<std::uint8_t>{0x13, 0x13, 0x03}));
  // 64000 + 3840 + 64000 bytes: the three blocks are still held at the end.
  EXPECT_EQ(machine.pc.dos().free_store_in_use(), 131840U);
}

TEST(MainSequenceTest, RunsAreIdentical) {
  auto shown = [] {
    TestPc machine;
    std::vector<std::uint8_t> frames;
    machine.RunFrames(30, [&](std::uint64_t, platform::ScreenPixels screen) {
      frames.insert(frames.end(), screen.begin(), screen.end());
    });
    return frames;
  };
  EXPECT_EQ(shown(), shown());
}

TEST(MainSequenceTest, BuiltInMessageFileReadBackShowsTheSameCycle) {
  auto shown = [](const OwnMessage* own_message) {
    TestPc machine;
    machine.own_message = own_message;
    std::vector<std::uint8_t> frames;
    // Frame 779 is the first after the restart.
    machine.RunFrames(779, [&](std::uint64_t, platform::ScreenPixels screen) {
      frames.insert(frames.end(), screen.begin(), screen.end());
    });
    return frames;
  };
  const MessageFileReading reading = ReadMessageFile(BuiltInMessageFile());
  ASSERT_FALSE(reading.fault);
  EXPECT_TRUE(shown(nullptr) == shown(&reading.message));
  // A different message must give different frames, which shows that the comparison above can
  // fail.
  const OwnMessage other{{"OUR BOARD"}};
  EXPECT_FALSE(shown(nullptr) == shown(&other));
}

enum class FailsAt { kTextCanvas, kGlyphStrip, kPristineCanvas, kNothing };

struct FreeStoreCase {
  std::size_t bytes;
  FailsAt fails_at;
};

TEST(MainSequenceTest, EachAllocationFailsWithItsOwnLocationAndDisplay) {
  // Sizes come in pairs around each limit: 63999 is one byte short of the canvas, while 64000
  // holds it and leaves nothing for the strip.
  const FreeStoreCase kCases[] = {
      {0, FailsAt::kTextCanvas},         {63999, FailsAt::kTextCanvas},
      {64000, FailsAt::kGlyphStrip},     {67839, FailsAt::kGlyphStrip},
      {67840, FailsAt::kPristineCanvas}, {131839, FailsAt::kPristineCanvas},
      {131840, FailsAt::kNothing},
  };
  std::map<FailsAt, std::set<std::string>> lines;
  for (const FreeStoreCase& test_case : kCases) {
    SCOPED_TRACE(test_case.bytes);
    const testing::FreeStoreOutcome outcome = testing::RunWithFreeStore(test_case.bytes);
    if (test_case.fails_at == FailsAt::kNothing) {
      EXPECT_EQ(outcome.status, 0);
      EXPECT_EQ(outcome.console, "");
      continue;
    }
    EXPECT_EQ(outcome.status, 203);
    EXPECT_TRUE(testing::IsFailureLine(outcome.console)) << outcome.console;
    lines[test_case.fails_at].insert(outcome.console);
    // By the third allocation the glyphs are captured and the stars drawn, so this failure leaves
    // the graphics screen up. The first two come before any mode set.
    if (test_case.fails_at == FailsAt::kPristineCanvas) {
      EXPECT_EQ(outcome.mode, platform::kModeGraphics320x200);
      EXPECT_EQ(outcome.modes_set, (std::vector<std::uint8_t>{0x13, 0x13}));
      EXPECT_TRUE(outcome.star_screen);
      EXPECT_EQ(outcome.in_use, 67840U) << "nothing is freed";
    } else {
      EXPECT_EQ(outcome.mode, platform::kModeText80x25);
      EXPECT_TRUE(outcome.modes_set.empty());
      EXPECT_TRUE(outcome.untouched_screen);
    }
  }
  std::set<std::string> distinct;
  for (const auto& [point, texts] : lines) {
    EXPECT_EQ(texts.size(), 1U) << "one location per allocation point";
    distinct.insert(texts.begin(), texts.end());
  }
  // The three allocation points must also differ from each other in the line they print.
  EXPECT_EQ(distinct.size(), 3U);
}

}  // namespace
}  // namespace adcrawl
