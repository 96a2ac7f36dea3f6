#pragma once

#include <csignal>

#include "hosts/capture/output/capture_errors.h"

namespace adcrawl::capture {

// SIGINT, SIGTERM, SIGHUP, SIGQUIT and SIGXFSZ are noted, except those the
// caller chose to ignore; SIGPIPE is ignored, a closed pipe being a failed
// write instead.
void CatchStopSignals();

// Whether SIGPIPE was already ignored when the tool started: then a reader gone
// from standard output is a failed write, not the end of a filter.
bool PipeSignalIgnoredAtStart();

// Throws Stopped once a stop signal has arrived.
void ThrowIfStopped();

// Ends the process as that signal does by default, now that nothing is left
// behind: killed by it, with the shell's status 128 + n. SIGQUIT and SIGXFSZ,
// whose default also dumps core, end with exit status 128 + n instead.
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
