#include "hosts/common/stop_signals.h"

#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>
#include <functional>

namespace adcrawl::hosts {
namespace {

// Runs `body` in a child of its own, as a fresh process whose signals are its
// own; returns its wait status. The child exits 0 where `body` holds.
int InChild(const std::function<bool()>& body) {
  const pid_t pid = ::fork();
  if (pid == 0) {
    const rlimit no_core{0, 0};
    ::setrlimit(RLIMIT_CORE, &no_core);
    ::_exit(body() ? 0 : 1);
  }
  int status = -1;
  ::waitpid(pid, &status, 0);
  return status;
}

bool ExitedWell(int status) { return WIFEXITED(status) && WEXITSTATUS(status) == 0; }

// Waits for the byte the catcher writes at a stop signal.
bool AwaitWake(int fd) {
  char byte = 1;
  ssize_t got = -1;
  while ((got = ::read(fd, &byte, 1)) < 0 && errno == EINTR) {
  }
  return got == 1 && byte == 0;
}

TEST(StopSignalsTest, ASignalIgnoredAtTheStartStaysIgnoredAndTheFirstCounts) {
  EXPECT_TRUE(ExitedWell(InChild([] {
    std::signal(SIGHUP, SIG_IGN);  // as nohup leaves it
    CatchStopSignals(kEndSignals, Waits::kGoOn);
    std::raise(SIGHUP);
    const bool hup_ignored = !StopRequested() && IgnoredAtStart(SIGHUP);
    std::raise(SIGTERM);
    std::raise(SIGINT);
    return hup_ignored && !IgnoredAtStart(SIGTERM) && StopSignal() == SIGTERM;
  })));
}

TEST(StopSignalsTest, AWaitingThreadIsWoken) {
  EXPECT_TRUE(ExitedWell(InChild([] {
    int ends[2];
    if (::pipe(ends) != 0) {
      return false;
    }
    WakeOnStopSignal(ends[1]);
    CatchStopSignals(kEndSignals, Waits::kGoOn);
    std::raise(SIGINT);
    return AwaitWake(ends[0]) && StopSignal() == SIGINT;
  })));
}

// A write to a pipe whose reader has gone.
bool WriteFailsWithBrokenPipe() {
  int ends[2];
  if (::pipe(ends) != 0) {
    return false;
  }
  ::close(ends[0]);
  const char byte = 0;
  return ::write(ends[1], &byte, 1) < 0 && errno == EPIPE;
}

TEST(StopSignalsTest, AReaderGoneIsAFailedWriteNeverTheEnd) {
  // Not among the signals: ignored.
  EXPECT_TRUE(ExitedWell(InChild([] {
    CatchStopSignals(kEndSignals, Waits::kGoOn);
    return WriteFailsWithBrokenPipe() && !StopRequested();
  })));
  // Among them: only another process's SIGPIPE is a stop.
  EXPECT_TRUE(ExitedWell(InChild([] {
    int ends[2];
    if (::pipe(ends) != 0) {
      return false;
    }
    WakeOnStopSignal(ends[1]);
    constexpr int kSignals[] = {SIGTERM, SIGPIPE};
    CatchStopSignals(kSignals, Waits::kInterrupted);
    if (!WriteFailsWithBrokenPipe() || StopRequested()) {
      return false;
    }
    const pid_t self = ::getpid();
    if (::fork() == 0) {
      ::kill(self, SIGPIPE);
      ::_exit(0);
    }
    return AwaitWake(ends[0]) && StopSignal() == SIGPIPE;
  })));
  // Ignored at the start, it stays ignored.
  EXPECT_TRUE(ExitedWell(InChild([] {
    std::signal(SIGPIPE, SIG_IGN);
    constexpr int kSignals[] = {SIGTERM, SIGPIPE};
    CatchStopSignals(kSignals, Waits::kInterrupted);
    std::raise(SIGPIPE);
    return IgnoredAtStart(SIGPIPE) && WriteFailsWithBrokenPipe() && !StopRequested();
  })));
}

TEST(StopSignalsTest, AFaultOfTheProcessItselfEndsItAsBefore) {
  const int status = InChild([] {
    constexpr int kSignals[] = {SIGTERM, SIGABRT};
    CatchStopSignals(kSignals, Waits::kInterrupted);
    std::raise(SIGABRT);
    return false;
  });
  EXPECT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGABRT) << status;
}

TEST(StopSignalsTest, HeldSignalsWaitAndEndAsSignalledEndsAsTheSignalDoes) {
  const int status = InChild([] {
    CatchStopSignals(kEndSignals, Waits::kGoOn);
    {
      const StopSignalsHeld held;
      std::raise(SIGTERM);
      if (StopRequested()) {
        return false;
      }
    }
    EndAsSignalled(StopSignal());
  });
  EXPECT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGTERM) << status;
}

}  // namespace
}  // namespace adcrawl::hosts
