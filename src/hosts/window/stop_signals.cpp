#include "hosts/window/stop_signals.h"

#include <fcntl.h>
#include <poll.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <csignal>
#include <cstdlib>
#include <string>
#include <thread>

namespace adcrawl::window {
namespace {

constexpr int kCheckMilliseconds = 50;

std::atomic<bool> display_open{false};
std::atomic<bool> display_closed{false};
std::atomic<std::int64_t> progress_at{0};  // steady nanoseconds
int wake_read = -1;
int line_fd = STDERR_FILENO;

std::int64_t Now() {
  return std::chrono::duration_cast<std::chrono::nanoseconds>(
             std::chrono::steady_clock::now().time_since_epoch())
      .count();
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

// Still in the display's calls a while after the stop signal: stuck there
// if nothing moved meanwhile, else only busy with what the display had
// queued (a flood of window events), and then the crawl ends as the signal
// asks, whatever is left.
[[noreturn]] void EndHeld(bool stalled) {
  if (!stalled) {
    std::_Exit(EXIT_SUCCESS);
  }
  const std::string line = std::string("adcrawl: ") +
                           (display_open.load() ? "lost the display" : "cannot open a display") +
                           ": it does not answer; ended by " + SignalName(hosts::StopSignal()) +
                           "\n";
  [[maybe_unused]] const auto written = write(line_fd, line.data(), line.size());
  std::_Exit(EXIT_FAILURE);
}

void Watch() {
  pollfd wake{wake_read, POLLIN, 0};
  while (poll(&wake, 1, -1) < 0) {
  }
  const std::int64_t signalled_at = Now();
  constexpr std::int64_t kMillisecond = 1'000'000;
  constexpr std::int64_t kStall = std::int64_t{kStallMilliseconds} * kMillisecond;
  constexpr std::int64_t kBusy = std::int64_t{kBusyMilliseconds} * kMillisecond;
  // A host taking in a flood of events notes progress many times a frame.
  constexpr std::int64_t kStillBusy = kStall / 3;
  while (!display_closed.load()) {
    const std::int64_t now = Now();
    const std::int64_t progress = progress_at.load();
    if (now - std::max(signalled_at, progress) >= kStall) {
      EndHeld(true);
    }
    if (now - signalled_at >= kBusy) {
      EndHeld(now - progress >= kStillBusy);
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(kCheckMilliseconds));
  }
}

// The watchdog, woken by the first stop signal. It takes none of them: a
// signal interrupts what the main thread waits in.
void StartWatchdog() {
  int ends[2];
  if (pipe2(ends, O_CLOEXEC | O_NONBLOCK) != 0) {
    return;  // no watchdog: a stall then waits for the display
  }
  wake_read = ends[0];
  hosts::WakeOnStopSignal(ends[1]);
  sigset_t stops;
  sigemptyset(&stops);
  for (const int signal : hosts::kEndSignals) {
    sigaddset(&stops, signal);
  }
  sigset_t before;
  pthread_sigmask(SIG_BLOCK, &stops, &before);
  std::thread(Watch).detach();
  pthread_sigmask(SIG_SETMASK, &before, nullptr);
}

}  // namespace

void CatchStopSignals() {
  const int copy = fcntl(STDERR_FILENO, F_DUPFD_CLOEXEC, STDERR_FILENO + 1);
  if (copy >= 0) {
    line_fd = copy;
  }
  NoteProgress();
  StartWatchdog();
  hosts::CatchStopSignals(hosts::kEndSignals, hosts::Waits::kGoOn);
}

void NoteProgress() { progress_at.store(Now()); }

void NoteDisplayOpen() { display_open.store(true); }

void NoteDisplayClosed() { display_closed.store(true); }

}  // namespace adcrawl::window
