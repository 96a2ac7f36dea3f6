#pragma once

#include <csignal>

namespace adcrawl::capture {

// Thrown where the run notices a stop signal, or a reader that closed standard
// output, so that every temporary is taken away on the way out to main.
struct Stopped {
  int signal;
};

// SIGINT, SIGTERM, SIGHUP and SIGXFSZ are noted, except those the caller chose
// to ignore; SIGPIPE is ignored, a closed pipe being a failed write instead.
void CatchStopSignals();

// Throws Stopped once a stop signal has arrived.
void ThrowIfStopped();

// Ends the process as that signal does by default, now that nothing is left
// behind: killed by it, with the shell's status 128 + n. SIGXFSZ, whose default
// also dumps core, ends with exit status 128 + SIGXFSZ instead.
[[noreturn]] void EndAsSignalled(int signal);

// Keeps the stop signals waiting while the outputs are put in place, so that a
// commit is never cut in half.
class StopSignalsHeld {
 public:
  StopSignalsHeld();
  ~StopSignalsHeld();
  StopSignalsHeld(const StopSignalsHeld&) = delete;
  StopSignalsHeld& operator=(const StopSignalsHeld&) = delete;

 private:
  sigset_t before_{};
};

}  // namespace adcrawl::capture
