#include "hosts/common/stop_signals.h"

#include <csignal>
#include <iterator>
#include <vector>

#include "hosts/capture/output/output.h"

namespace adcrawl::capture {
namespace {

// Every signal whose default ends a program, but SIGKILL, which no program
// can catch: the signals of a fault too, which count only when another
// process sends them.
constexpr int kStopSignals[] = {SIGINT,    SIGTERM, SIGHUP,    SIGQUIT, SIGXFSZ, SIGUSR1,
                                SIGUSR2,   SIGALRM, SIGVTALRM, SIGPROF, SIGIO,   SIGPWR,
                                SIGSTKFLT, SIGXCPU, SIGPIPE,   SIGSEGV, SIGBUS,  SIGILL,
                                SIGFPE,    SIGABRT, SIGTRAP,   SIGSYS};

}  // namespace

void CatchStopSignals() {
  std::vector<int> signals(std::begin(kStopSignals), std::end(kStopSignals));
  for (int signal = SIGRTMIN; signal <= SIGRTMAX; ++signal) {
    signals.push_back(signal);
  }
  // A write blocked on a pipe or a FIFO returns, and the stop is seen.
  hosts::CatchStopSignals(signals, hosts::Waits::kInterrupted);
}

void ThrowIfStopped() {
  if (const int signal = hosts::StopSignal(); signal != 0) {
    throw Stopped{signal};
  }
}

}  // namespace adcrawl::capture
