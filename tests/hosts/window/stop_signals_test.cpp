#include "hosts/window/stop_signals.h"

#include <gtest/gtest.h>
#include <unistd.h>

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

}  // namespace
}  // namespace adcrawl::window
