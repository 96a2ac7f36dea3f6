/*
 * Checks that PutInPlace treats a list of consumers as one step, both when a stop signal comes and
 * when a commit fails. The consumers here are fakes that count, so no file is written. The signal
 * tests run in child processes that report through their exit status, since CatchStopSignals
 * changes the process that calls it; the failure test runs in the test process itself.
 */
#include "hosts/capture/cli/put_in_place.h"

#include <gtest/gtest.h>

#include <csignal>
#include <cstdlib>

#include "hosts/capture/output/output.h"

namespace adcrawl::capture {
namespace {

// Raises a signal from inside its commit, as one arriving during the renames.
class Export final : public exporting::FrameConsumer {
 public:
  Export(int signal, int& committed) : signal_(signal), committed_(committed) {}
  void Add(std::uint64_t, platform::ScreenPixels, const platform::Palette&) override {}
  void Finish() override {}
  void Commit() override {
    if (signal_ != 0) {
      // Raised before the count goes up, so the signal falls after the first commit has begun and
      // before the second.
      std::raise(signal_);
    }
    ++committed_;
  }

 private:
  int signal_;
  int& committed_;
};

// In a child process of its own, whose stop signals it may catch and keep.
[[noreturn]] void PutInPlaceWithASignalDuringTheRenames(int signal) {
  CatchStopSignals();
  int committed = 0;
  Export first(signal, committed);
  Export second(0, committed);
  try {
    PutInPlace({&first, &second});
  } catch (const Stopped&) {
    std::_Exit(1);
  }
  // Status 0 needs both commits; 1 means that Stopped cut the renames short, 2 that a commit was
  // missed.
  std::_Exit(committed == 2 ? 0 : 2);
}

TEST(PutInPlaceTest, AStopSignalDuringTheRenamesLetsThemComplete) {
  for (const int signal :
       {SIGINT, SIGTERM, SIGHUP, SIGQUIT, SIGXFSZ, SIGPIPE, SIGUSR1, SIGALRM, SIGRTMIN}) {
    EXPECT_EXIT(PutInPlaceWithASignalDuringTheRenames(signal), ::testing::ExitedWithCode(0), "")
        << strsignal(signal);
  }
}

// Counts its commits and reverts; its commit fails where asked.
class Renamed final : public exporting::FrameConsumer {
 public:
  explicit Renamed(bool fails) : fails_(fails) {}
  void Add(std::uint64_t, platform::ScreenPixels, const platform::Palette&) override {}
  void Finish() override {}
  void Commit() override {
    if (fails_) {
      throw IoError("cannot write b: Operation not permitted");
    }
    ++in_place;
  }
  void Revert() override { --in_place; }

  int in_place = 0;

 private:
  bool fails_;
};

TEST(PutInPlaceTest, AFailedRenameTakesBackThoseBeforeIt) {
  Renamed first(false);
  Renamed second(false);
  Renamed failing(true);
  Renamed last(false);
  EXPECT_THROW(PutInPlace({&first, &second, &failing, &last}), IoError);
  // The first two rise to 1 and are reverted to 0; `failing` throws before it counts and `last` is
  // not reached.
  EXPECT_EQ(first.in_place + second.in_place + failing.in_place + last.in_place, 0);
}

TEST(PutInPlaceTest, AStopSignalBeforeTheRenamesPutsNothingInPlace) {
  EXPECT_EXIT(
      {
        CatchStopSignals();
        std::raise(SIGTERM);
        int committed = 0;
        Export only(0, committed);
        try {
          PutInPlace({&only});
        } catch (const Stopped& stop) {
          // The signal came before the call, so PutInPlace must throw ahead of the first commit
          // and name the signal.
          std::_Exit(committed == 0 && stop.signal == SIGTERM ? 0 : 2);
        }
        std::_Exit(1);
      },
      ::testing::ExitedWithCode(0), "");
}

}  // namespace
}  // namespace adcrawl::capture
