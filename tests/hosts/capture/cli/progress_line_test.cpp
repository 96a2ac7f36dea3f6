/*
 * Feeds ProgressLine frames on a clock that moves only when the test says so, and compares all the
 * text it wrote, carriage returns included. FakeTerminal supplies both the stream and the clock,
 * and must outlive the ProgressLine that uses them.
 */
#include "hosts/capture/cli/progress_line.h"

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
    // The buffer may be freed only after fclose, which can still write to it.
    std::fclose(out_);
    std::free(text_);
  }

  ProgressLine::Terminal terminal() {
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
  // Declared after text_ and size_, whose initialisers would otherwise run later and wipe what
  // open_memstream stored.
  std::FILE* out_;
  milliseconds now_{0};
};

TEST(ProgressLineTest, QuietForTheFirstSecondThenCountsFramesAndEndsOnTheLastCount) {
  FakeTerminal screen;
  const std::string kThird = "\radcrawl-capture: frame 3 of 500";
  {
    ProgressLine progress(10, 500, screen.terminal());
    const platform::Palette palette{};
    progress.Add(10, kBlank, palette);
    screen.Advance(milliseconds(999));
    progress.Add(11, kBlank, palette);
    EXPECT_EQ(screen.Text(), "");
    screen.Advance(milliseconds(1));
    progress.Add(12, kBlank, palette);
    EXPECT_EQ(screen.Text(), kThird);
    // 50 ms after the last drawing is too soon, 100 ms is enough; frame 15 comes only 10 ms after
    // that and is shown by Finish.
    screen.Advance(milliseconds(50));
    progress.Add(13, kBlank, palette);
    EXPECT_EQ(screen.Text(), kThird) << "at most ten updates a second";
    screen.Advance(milliseconds(50));
    progress.Add(14, kBlank, palette);
    screen.Advance(milliseconds(10));
    progress.Add(15, kBlank, palette);
    progress.Finish();
  }
  EXPECT_EQ(screen.Text(), kThird +
                               "\radcrawl-capture: frame 5 of 500"
                               "\radcrawl-capture: frame 6 of 500\n");
}

TEST(ProgressLineTest, ClearsItsLineWhenTheRunEndsEarly) {
  FakeTerminal screen;
  const std::string kFirst = "\radcrawl-capture: frame 1 of 20";
  {
    ProgressLine progress(0, 20, screen.terminal());
    screen.Advance(milliseconds(1000));
    progress.Add(0, kBlank, platform::Palette{});
    EXPECT_EQ(screen.Text(), kFirst);
  }
  // One space fewer than kFirst has characters, since its carriage return takes no column.
  EXPECT_EQ(screen.Text(), kFirst + "\r" + std::string(kFirst.size() - 1, ' ') + "\r");
}

TEST(ProgressLineTest, ShortExportsShowNothing) {
  FakeTerminal screen;
  ProgressLine progress(0, 3, screen.terminal());
  const platform::Palette palette{};
  // The clock stands still, so the first second does not pass, and Finish stays silent too.
  for (std::uint64_t frame = 0; frame < 3; ++frame) {
    progress.Add(frame, kBlank, palette);
  }
  progress.Finish();
  EXPECT_EQ(screen.Text(), "");
}

}  // namespace
}  // namespace adcrawl::capture
