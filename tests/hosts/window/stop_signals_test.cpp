#include "hosts/window/stop_signals.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <chrono>
#include <csignal>

namespace adcrawl::window {
namespace {

// Each in a child of its own, since the signal stays noted and the watchdog
// ends the process.
TEST(StopSignalsTest, AHostBusyWithTheDisplayEndsAsTheSignalAsks) {
  EXPECT_EXIT(
      {
        CatchStopSignals();
        NoteDisplayOpen();
        std::raise(SIGTERM);
        for (;;) {
          NoteProgress();  // taking in one queued event after another
        }
      },
      testing::ExitedWithCode(0), "^$");
}

TEST(StopSignalsTest, AHostStuckOnTheDisplayEndsWithOneLine) {
  EXPECT_EXIT(
      {
        CatchStopSignals();
        NoteDisplayOpen();
        std::raise(SIGTERM);
        for (;;) {
          pause();  // a call the display never answers
        }
      },
      testing::ExitedWithCode(1),
      "^adcrawl: lost the display: it does not answer; ended by SIGTERM\n$");
}

// As with a compositor stopped while the crawl goes on: the program ends on
// the signal's key, then its last calls on the display never return.
TEST(StopSignalsTest, AHostThatMovesOnAndThenSticksEndsWithOneLine) {
  EXPECT_EXIT(
      {
        CatchStopSignals();
        NoteDisplayOpen();
        std::raise(SIGTERM);
        const auto stuck_at = std::chrono::steady_clock::now() + std::chrono::milliseconds(300);
        while (std::chrono::steady_clock::now() < stuck_at) {
          NoteProgress();
        }
        for (;;) {
          pause();
        }
      },
      testing::ExitedWithCode(1),
      "^adcrawl: lost the display: it does not answer; ended by SIGTERM\n$");
}

}  // namespace
}  // namespace adcrawl::window
