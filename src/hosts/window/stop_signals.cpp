#include "hosts/window/stop_signals.h"

#include <fcntl.h>
#include <poll.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <string>
#include <thread>

namespace adcrawl::window {
namespace {

constexpr int kStopSignals[] = {SIGINT, SIGTERM, SIGHUP};
constexpr int kCheckMilliseconds = 50;

std::atomic<int> stop_signal{0};
std::atomic<bool> display_open{false};
std::atomic<bool> display_closed{false};
std::atomic<std::int64_t> progress_at{0};  // steady nanoseconds
int wake_write = -1;
int wake_read = -1;
int line_fd = STDERR_FILENO;

std::int64_t Now() {
  return std::chrono::duration_cast<std::chrono::nanoseconds>(
             std::chrono::steady_clock::now().time_since_epoch())
      .count();
}

extern "C" void NoteStopSignal(int signal) {
  stop_signal.store(signal);
  const char byte = 0;
  [[maybe_unused]] const auto written = write(wake_write, &byte, 1);
}

const char* SignalName(int signal) {
  switch (signal) {
    case SIGINT:
      return "SIGINT";
    case SIGTERM:
      return "SIGTERM";
    default:
      return "SIGHUP";
  }
}

[[noreturn]] void EndStalled() {
  const std::string line = std::string("adcrawl: ") +
                           (display_open.load() ? "lost the display" : "cannot open a display") +
                           ": it does not answer; ended by " + SignalName(stop_signal.load()) +
                           "\n";
  [[maybe_unused]] const auto written = write(line_fd, line.data(), line.size());
  std::_Exit(EXIT_FAILURE);
}

void Watch() {
  pollfd wake{wake_read, POLLIN, 0};
  while (poll(&wake, 1, -1) < 0) {
  }
  const std::int64_t signalled_at = Now();
  constexpr std::int64_t kStall = std::int64_t{kStallMilliseconds} * 1'000'000;
  while (!display_closed.load()) {
    if (Now() - std::max(signalled_at, progress_at.load()) >= kStall) {
      EndStalled();
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(kCheckMilliseconds));
  }
}

void HandleStopSignals(int flags) {
  struct sigaction action {};
  action.sa_handler = NoteStopSignal;
  sigemptyset(&action.sa_mask);
  action.sa_flags = flags;
  for (const int signal : kStopSignals) {
    // One ignored when adcrawl started (nohup, a shell's trap '') stays ignored.
    struct sigaction now {};
    if (sigaction(signal, nullptr, &now) == 0 && now.sa_handler != SIG_IGN) {
      sigaction(signal, &action, nullptr);
    }
  }
}

}  // namespace

void CatchStopSignals() {
  const int copy = fcntl(STDERR_FILENO, F_DUPFD_CLOEXEC, STDERR_FILENO + 1);
  if (copy >= 0) {
    line_fd = copy;
  }
  int ends[2];
  if (pipe2(ends, O_CLOEXEC | O_NONBLOCK) != 0) {
    return;  // as before: the signals keep their default, which ends adcrawl
  }
  wake_read = ends[0];
  wake_write = ends[1];
  NoteProgress();
  // The watchdog takes none of them: a signal interrupts what the main thread waits in.
  sigset_t stops;
  sigemptyset(&stops);
  for (const int signal : kStopSignals) {
    sigaddset(&stops, signal);
  }
  sigset_t before;
  pthread_sigmask(SIG_BLOCK, &stops, &before);
  std::thread(Watch).detach();
  pthread_sigmask(SIG_SETMASK, &before, nullptr);
  HandleStopSignals(SA_RESTART);
}

InterruptingStopSignals::InterruptingStopSignals() { HandleStopSignals(0); }

InterruptingStopSignals::~InterruptingStopSignals() { HandleStopSignals(SA_RESTART); }

bool StopRequested() { return stop_signal.load() != 0; }

void NoteProgress() { progress_at.store(Now()); }

void NoteDisplayOpen() { display_open.store(true); }

void NoteDisplayClosed() { display_closed.store(true); }

}  // namespace adcrawl::window
