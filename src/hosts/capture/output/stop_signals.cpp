#include <unistd.h>

#include "hosts/capture/output/output.h"

namespace adcrawl::capture {
namespace {

constexpr int kStopSignals[] = {SIGINT, SIGTERM, SIGHUP, SIGQUIT, SIGXFSZ};
constexpr int kSignalledStatusBase = 128;

volatile std::sig_atomic_t stop_signal = 0;
bool pipe_signal_ignored = false;

void NoteStop(int signal) {
  if (stop_signal == 0) {
    stop_signal = signal;
  }
}

sigset_t StopSignalSet() {
  sigset_t set;
  sigemptyset(&set);
  for (const int signal : kStopSignals) {
    sigaddset(&set, signal);
  }
  return set;
}

}  // namespace

void CatchStopSignals() {
  struct sigaction noting {};
  noting.sa_handler = NoteStop;
  // No SA_RESTART: a write blocked on a pipe or a FIFO returns, and the stop is seen.
  noting.sa_flags = 0;
  sigemptyset(&noting.sa_mask);
  for (const int signal : kStopSignals) {
    struct sigaction before {};
    sigaction(signal, nullptr, &before);
    if (before.sa_handler != SIG_IGN) {
      sigaction(signal, &noting, nullptr);
    }
  }
  pipe_signal_ignored = std::signal(SIGPIPE, SIG_IGN) == SIG_IGN;
}

bool PipeSignalIgnoredAtStart() { return pipe_signal_ignored; }

void ThrowIfStopped() {
  if (stop_signal != 0) {
    throw Stopped{stop_signal};
  }
}

void EndAsSignalled(int signal) {
  // Their default would also dump core.
  if (signal != SIGXFSZ && signal != SIGQUIT) {
    std::signal(signal, SIG_DFL);
    sigset_t only;
    sigemptyset(&only);
    sigaddset(&only, signal);
    sigprocmask(SIG_UNBLOCK, &only, nullptr);
    raise(signal);
  }
  _exit(kSignalledStatusBase + signal);
}

StopSignalsHeld::StopSignalsHeld() {
  const sigset_t stops = StopSignalSet();
  sigprocmask(SIG_BLOCK, &stops, &before_);
}

StopSignalsHeld::~StopSignalsHeld() { sigprocmask(SIG_SETMASK, &before_, nullptr); }

}  // namespace adcrawl::capture
