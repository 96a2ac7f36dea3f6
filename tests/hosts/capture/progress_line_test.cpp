/*
 * Feeds ProgressLine frame numbers on a clock moved by hand and compares the exact bytes it
 * writes. FakeTerminal supplies both stream and clock, so a test calls Add, moves time with
 * Advance and reads all output so far with Text. Nothing sleeps, so the limits are tested to the
 * millisecond.
 */
#include "hosts/capture/progress_line.h"

#include <gtest/gtest.h>

#include <array>
#include <cstdio>
#include <cstdlib>
#include <string>

namespace adcrawl::capture {
namespace {

using std::chrono::milliseconds;

// The progress line looks at frame numbers only.
const std::array<std::uint8_t, platform::kVisibleBytes> kBlankScreen{};
const platform::ScreenPixels kBlank(kBlankScreen);

// A terminal kept in memory, on a clock the test moves by hand.
class FakeTerminal {
 public:
  FakeTerminal() : out_(open_memstream(&text_, &size_)) {}
  ~FakeTerminal() {
    std::fclose(out_);
    std::free(text_);
  }

  ProgressLine::Terminal terminal() {
    // The clock function holds this, so the terminal must outlive the ProgressLine; the tests
    // declare it first.
    return {out_, [this] { return ProgressLine::Clock::time_point(now_); }};
  }
  void Advance(milliseconds by) { now_ += by; }
  std::string Text() {
    // open_memstream brings text_ and size_ up to date only on a flush or close.
    std::fflush(out_);
    return {text_, size_};
  }

 private:
  char* text_ = nullptr;
  std::size_t size_ = 0;
  // Declared last of the three, so text_ and size_ have their initial values before open_memstream
  // gets their addresses.
  std::FILE* out_;
  milliseconds now_{0};
};

TEST(ProgressLineTest, QuietForTheFirstSecondThenCountsFrames) {
  FakeTerminal screen;
  ProgressLine progress(10, 500, screen.terminal());
  const platform::Palette palette{};
  progress.Add(10, kBlank, palette);
  screen.Advance(milliseconds(999));
  progress.Add(11, kBlank, palette);
  EXPECT_EQ(screen.Text(), "");
  screen.Advance(milliseconds(1));
  progress.Add(12, kBlank, palette);
  // Frames count from the first one, 10, so frame 12 is the third.
  EXPECT_EQ(screen.Text(), "\radcrawl-capture: frame 3 of 500");
  screen.Advance(milliseconds(50));
  progress.Add(13, kBlank, palette);
  EXPECT_EQ(screen.Text(), "\radcrawl-capture: frame 3 of 500") << "at most ten updates a second";
  screen.Advance(milliseconds(50));
  progress.Add(14, kBlank, palette);
  progress.Finish();
  EXPECT_EQ(screen.Text(), "\radcrawl-capture: frame 3 of 500\radcrawl-capture: frame 5 of 500\n");
}

TEST(ProgressLineTest, ShortExportsShowNothing) {
  FakeTerminal screen;
  ProgressLine progress(0, 3, screen.terminal());
  const platform::Palette palette{};
  for (std::uint64_t frame = 0; frame < 3; ++frame) {
    progress.Add(frame, kBlank, palette);
  }
  progress.Finish();
  EXPECT_EQ(screen.Text(), "");
}

}  // namespace
}  // namespace adcrawl::capture
