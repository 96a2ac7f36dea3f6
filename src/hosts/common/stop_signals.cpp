#include "hosts/common/stop_signals.h"

#include <unistd.h>

#include <algorithm>
#include <array>
#include <atomic>
#include <cerrno>
#include <iterator>

namespace adcrawl::hosts {
namespace {

// The signals of a fault in the process itself, after which it must not go
// on; sent by another process, they are stops like the others.
constexpr int kFaultSignals[] = {SIGSEGV, SIGBUS, SIGILL, SIGFPE, SIGABRT, SIGTRAP, SIGSYS};
constexpr int kSignalledStatusBase = 128;

std::atomic<int> stop_signal{0};
std::atomic<int> wake_fd{-1};

// What each signal did when the process started, noted once, before any is
// caught; a fault of the process's own still gets it.
std::array<struct sigaction, NSIG> start_actions{};
bool start_noted = false;
std::array<bool, NSIG> caught{};
int caught_flags = SA_RESTART;

bool IsFaultSignal(int signal) {
  return std::find(std::begin(kFaultSignals), std::end(kFaultSignals), signal) !=
         std::end(kFaultSignals);
}

bool SentByAnotherProcess(const siginfo_t* info) {
  return (info->si_code == SI_USER || info->si_code == SI_QUEUE || info->si_code == SI_TKILL) &&
         info->si_pid != ::getpid();
}

extern "C" void NoteStopSignal(int signal, siginfo_t* info, void* /*context*/) {
  // The kernel sends SIGPIPE to a writer whose reader has gone as if the
  // writer had sent it itself: that write fails with EPIPE, which it handles.
  if (signal == SIGPIPE && info->si_code == SI_USER && info->si_pid == ::getpid()) {
    return;
  }
  if (IsFaultSignal(signal) && !SentByAnotherProcess(info)) {
    sigaction(signal, &start_actions.at(signal), nullptr);
    // A fault comes again where it was; a signal we sent ourselves is sent again.
    if (info->si_code <= 0) {
      raise(signal);
    }
    return;
  }
  int none = 0;
  stop_signal.compare_exchange_strong(none, signal);
  const int fd = wake_fd.load();
  if (fd >= 0) {
    const int saved = errno;
    const char byte = 0;
    [[maybe_unused]] const auto written = ::write(fd, &byte, 1);
    errno = saved;
  }
}

void NoteStartActions() {
  if (start_noted) {
    return;
  }
  for (int signal = 1; signal < NSIG; ++signal) {
    sigaction(signal, nullptr, &start_actions.at(signal));
  }
  start_noted = true;
}

void CatchCaught(int flags) {
  struct sigaction noting {};
  noting.sa_sigaction = NoteStopSignal;
  noting.sa_flags = SA_SIGINFO | flags;
  sigemptyset(&noting.sa_mask);
  for (int signal = 1; signal < NSIG; ++signal) {
    if (caught.at(signal)) {
      sigaction(signal, &noting, nullptr);
    }
  }
}

int Flags(Waits waits) { return waits == Waits::kGoOn ? SA_RESTART : 0; }

sigset_t CaughtSet() {
  sigset_t set;
  sigemptyset(&set);
  for (int signal = 1; signal < NSIG; ++signal) {
    if (caught.at(signal)) {
      sigaddset(&set, signal);
    }
  }
  return set;
}

}  // namespace

void CatchStopSignals(std::span<const int> signals, Waits waits) {
  NoteStartActions();
  for (const int signal : signals) {
    caught.at(signal) = !IgnoredAtStart(signal);
  }
  caught_flags = Flags(waits);
  CatchCaught(caught_flags);
  if (std::find(signals.begin(), signals.end(), SIGPIPE) == signals.end()) {
    std::signal(SIGPIPE, SIG_IGN);
  }
}

int StopSignal() { return stop_signal.load(); }

bool StopRequested() { return StopSignal() != 0; }

bool IgnoredAtStart(int signal) {
  NoteStartActions();
  return start_actions.at(signal).sa_handler == SIG_IGN;
}

void CatchUnlessIgnored(int signal, void (*handler)(int), Waits waits) {
  if (IgnoredAtStart(signal)) {
    return;
  }
  struct sigaction action {};
  action.sa_handler = handler;
  action.sa_flags = Flags(waits);
  sigemptyset(&action.sa_mask);
  sigaction(signal, &action, nullptr);
}

void WakeOnStopSignal(int fd) { wake_fd.store(fd); }

InterruptingStopSignals::InterruptingStopSignals() { CatchCaught(0); }

InterruptingStopSignals::~InterruptingStopSignals() { CatchCaught(caught_flags); }

StopSignalsHeld::StopSignalsHeld() {
  const sigset_t stops = CaughtSet();
  sigprocmask(SIG_BLOCK, &stops, &before_);
}

StopSignalsHeld::~StopSignalsHeld() { sigprocmask(SIG_SETMASK, &before_, nullptr); }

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

}  // namespace adcrawl::hosts
