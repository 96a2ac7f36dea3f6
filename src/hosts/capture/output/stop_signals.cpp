#include <unistd.h>

#include <algorithm>
#include <iterator>

#include "hosts/capture/output/output.h"

namespace adcrawl::capture {
namespace {

// Every signal whose default ends a program, but those of a fault and
// SIGKILL, which no program can catch.
constexpr int kStopSignals[] = {SIGINT,  SIGTERM,   SIGHUP,  SIGQUIT, SIGXFSZ, SIGUSR1,   SIGUSR2,
                                SIGALRM, SIGVTALRM, SIGPROF, SIGIO,   SIGPWR,  SIGSTKFLT, SIGXCPU};
// The signals of a fault in the program itself, after which it must not go
// on; sent by another process, they are stops like the others.
constexpr int kFaultSignals[] = {SIGSEGV, SIGBUS, SIGILL, SIGFPE, SIGABRT, SIGTRAP, SIGSYS};
constexpr int kSignalledStatusBase = 128;

volatile std::sig_atomic_t stop_signal = 0;
bool pipe_signal_ignored = false;
// What each fault signal did before, which a fault of our own still gets.
struct sigaction fault_actions[std::size(kFaultSignals)];

void NoteStop(int signal) {
  if (stop_signal == 0) {
    stop_signal = signal;
  }
}

// The kernel sends SIGPIPE to a writer whose reader has gone as if the writer
// had sent it itself: that write fails with EPIPE, which the writer handles.
// From anyone else it is a stop like the others.
void NotePipeSignal(int signal, siginfo_t* info, void* /*context*/) {
  if (info->si_code == SI_USER && info->si_pid == ::getpid()) {
    return;
  }
  NoteStop(signal);
}

bool SentByAnotherProcess(const siginfo_t* info) {
  return (info->si_code == SI_USER || info->si_code == SI_QUEUE || info->si_code == SI_TKILL) &&
         info->si_pid != ::getpid();
}

void NoteFaultSignal(int signal, siginfo_t* info, void* /*context*/) {
  if (SentByAnotherProcess(info)) {
    NoteStop(signal);
    return;
  }
  for (std::size_t n = 0; n < std::size(kFaultSignals); ++n) {
    if (kFaultSignals[n] == signal) {
      sigaction(signal, &fault_actions[n], nullptr);
    }
  }
  // A fault comes again where it was; a signal we sent ourselves is sent again.
  if (info->si_code <= 0) {
    raise(signal);
  }
}

bool IsFaultSignal(int signal) {
  return std::find(std::begin(kFaultSignals), std::end(kFaultSignals), signal) !=
         std::end(kFaultSignals);
}

template <class Each>
void ForEachStopSignal(Each each) {
  for (const int signal : kStopSignals) {
    each(signal);
  }
  for (const int signal : kFaultSignals) {
    each(signal);
  }
  for (int signal = SIGRTMIN; signal <= SIGRTMAX; ++signal) {
    each(signal);
  }
  each(SIGPIPE);
}

sigset_t StopSignalSet() {
  sigset_t set;
  sigemptyset(&set);
  ForEachStopSignal([&set](int signal) { sigaddset(&set, signal); });
  return set;
}

}  // namespace

void CatchStopSignals() {
  struct sigaction noting {};
  noting.sa_handler = NoteStop;
  // No SA_RESTART: a write blocked on a pipe or a FIFO returns, and the stop is seen.
  noting.sa_flags = 0;
  sigemptyset(&noting.sa_mask);
  struct sigaction noting_pipe {};
  noting_pipe.sa_sigaction = NotePipeSignal;
  noting_pipe.sa_flags = SA_SIGINFO;
  sigemptyset(&noting_pipe.sa_mask);
  struct sigaction noting_fault = noting_pipe;
  noting_fault.sa_sigaction = NoteFaultSignal;
  for (std::size_t n = 0; n < std::size(kFaultSignals); ++n) {
    sigaction(kFaultSignals[n], nullptr, &fault_actions[n]);
  }
  ForEachStopSignal([&](int signal) {
    struct sigaction before {};
    sigaction(signal, nullptr, &before);
    // What the caller chose to ignore stays ignored.
    if (before.sa_handler == SIG_IGN) {
      pipe_signal_ignored = pipe_signal_ignored || signal == SIGPIPE;
    } else {
      sigaction(signal,
                signal == SIGPIPE       ? &noting_pipe
                : IsFaultSignal(signal) ? &noting_fault
                                        : &noting,
                nullptr);
    }
  });
}

bool PipeSignalIgnoredAtStart() { return pipe_signal_ignored; }

void ThrowIfStopped() {
  if (stop_signal != 0) {
    throw Stopped{stop_signal};
  }
}

void EndAsSignalled(int signal) {
  // Their default would also dump core.
  if (signal != SIGXFSZ && signal != SIGQUIT && signal != SIGXCPU && !IsFaultSignal(signal)) {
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
