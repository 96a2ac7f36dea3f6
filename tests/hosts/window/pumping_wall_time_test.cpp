/*
 * Checks that waiting for a point in time is also when the display gets its turn. PumpingWallTime
 * passes the deadline to Backend::PumpUntil, which puts key bytes in the shared KeyQueue and calls
 * WindowActions. A stop signal turns into a key byte as well, while a runtime_error from the
 * backend comes out of SleepUntil as platform::HostStop.
 */
#include "hosts/window/pumping_wall_time.h"

#include <gtest/gtest.h>

#include <chrono>
#include <csignal>
#include <cstdint>
#include <cstdlib>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "hosts/window/stop_signals.h"
#include "platform/key_queue.h"

namespace adcrawl::window {
namespace {

// Handed to LastByte as the byte to return if none has come, so getting it back means nothing was
// sent.
constexpr std::uint8_t kHeld = 0x9C;

class NoWindow final : public WindowActions {
 public:
  void ToggleFullscreen() override { ++toggles; }
  void Relayout() override {}
  void KeepOnScreen() override {}

  int toggles = 0;
};

// A display whose events are the bytes and actions a test gives it.
class ScriptedBackend final : public Backend {
 public:
  std::unique_ptr<Presenter> OpenWindow(FrameLog* /*log*/) override { return nullptr; }
  bool ShowsOnAnyThread() const override { return false; }
  void PumpUntil(std::chrono::nanoseconds deadline, platform::KeyQueue& keys,
                 WindowActions& window) override {
    deadlines.push_back(deadline);
    if (!lost.empty()) {
      throw std::runtime_error(lost);
    }
    for (const std::uint8_t byte : sent) {
      keys.Send(byte);
    }
    sent.clear();
    if (double_click) {
      window.ToggleFullscreen();
      double_click = false;
    }
  }

  std::vector<std::uint8_t> sent;
  bool double_click = false;
  std::string lost;
  std::vector<std::chrono::nanoseconds> deadlines;
};

class PumpingWallTimeTest : public ::testing::Test {
 protected:
  ScriptedBackend backend_;
  NoWindow window_;
  platform::KeyQueue keys_;
  PumpingWallTime wall_time_{backend_, keys_, window_};
};

TEST_F(PumpingWallTimeTest, TheDisplaysEventsComeWhileTheProgramWaits) {
  // The deadline is already reached when the wait begins, and still the display is pumped once.
  const std::chrono::nanoseconds deadline = wall_time_.Now();
  backend_.sent = {0x1E, 0x9E};
  backend_.double_click = true;
  EXPECT_EQ(keys_.LastByte(1, kHeld), kHeld);  // nothing pumped before the wait
  wall_time_.SleepUntil(deadline);
  ASSERT_EQ(backend_.deadlines.size(), 1U);
  EXPECT_EQ(backend_.deadlines.front(), deadline);
  EXPECT_EQ(window_.toggles, 1);
  EXPECT_EQ(keys_.LastByte(2, kHeld), 0x1E);
  // Both bytes came in one pump but are read one by one, as the first argument rises.
  EXPECT_EQ(keys_.LastByte(3, 0x1E), 0x9E);
}

// The handler is installed before the signal is raised, since SIGHUP by default ends the process.
// The child exits with 0 only if no byte came before the signal, the close code after it, and
// nothing more on the third wait.
TEST_F(PumpingWallTimeTest, AStopSignalIsTheCloseKeyOnce) {
  // In a child of its own, since the hang-up stays noted.
  EXPECT_EXIT(
      {
        CatchStopSignals();
        wall_time_.SleepUntil(wall_time_.Now());
        const bool before = keys_.LastByte(1, kHeld) == kHeld;
        std::raise(SIGHUP);
        wall_time_.SleepUntil(wall_time_.Now());
        const bool pressed = keys_.LastByte(2, kHeld) == kCloseRequestCode;
        wall_time_.SleepUntil(wall_time_.Now());
        const bool once = keys_.LastByte(3, kHeld) == kHeld;
        std::exit(before && pressed && once ? 0 : 1);
      },
      ::testing::ExitedWithCode(0), "");
}

TEST_F(PumpingWallTimeTest, ALostDisplayEndsTheRunWithItsReason) {
  backend_.lost = "lost the display: it hung up";
  try {
    wall_time_.SleepUntil(wall_time_.Now());
    FAIL() << "the wait went on";
  } catch (const platform::HostStop& stop) {
    EXPECT_EQ(stop.reason, "lost the display: it hung up");
  }
}

}  // namespace
}  // namespace adcrawl::window
