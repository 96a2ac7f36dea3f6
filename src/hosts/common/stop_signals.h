#pragma once

#include <csignal>
#include <span>

namespace adcrawl::hosts {

// What ends every tool as a key ends the crawl: Ctrl-C, kill's default and
// the terminal closing.
inline constexpr int kEndSignals[] = {SIGINT, SIGTERM, SIGHUP};

// Whether a caught signal interrupts the call a thread waits in (a read from
// a pipe, a blocked write), which then fails with EINTR, or lets it go on.
enum class Waits { kGoOn, kInterrupted };

// First in main, before anything waits. Catches each of `signals` but one that
// was ignored when the process started (nohup, a shell's trap ''), which stays
// ignored, and notes the first to come. Of SIGPIPE and the signals of a fault
// (SIGSEGV, SIGBUS, SIGILL, SIGFPE, SIGABRT, SIGTRAP, SIGSYS) only those that
// another process sends count: a write to a pipe nobody reads fails with
// EPIPE instead, and a fault of the process's own ends it as it would have.
// Without SIGPIPE among `signals` SIGPIPE is ignored: a reader gone is a
// failed write, never the end of the process.
void CatchStopSignals(std::span<const int> signals, Waits waits);

// The first stop signal that came, or 0.
int StopSignal();
bool StopRequested();

// Whether `signal` was ignored when the process started.
bool IgnoredAtStart(int signal);

// Catches `signal` with `handler`, unless it was ignored when the process
// started; for signals that ask for something other than the end.
void CatchUnlessIgnored(int signal, void (*handler)(int), Waits waits);

// From now on each stop signal also writes a byte to `fd`, for a thread that
// waits for one (a pipe that never blocks: O_NONBLOCK).
void WakeOnStopSignal(int fd);

// While one lives, a stop signal interrupts waits, whatever CatchStopSignals
// was told.
class InterruptingStopSignals {
 public:
  InterruptingStopSignals();
  ~InterruptingStopSignals();
  InterruptingStopSignals(const InterruptingStopSignals&) = delete;
  InterruptingStopSignals& operator=(const InterruptingStopSignals&) = delete;
};

// While one lives, the stop signals wait: what it guards is never cut in half.
class StopSignalsHeld {
 public:
  StopSignalsHeld();
  ~StopSignalsHeld();
  StopSignalsHeld(const StopSignalsHeld&) = delete;
  StopSignalsHeld& operator=(const StopSignalsHeld&) = delete;

 private:
  sigset_t before_{};
};

// Ends the process as that signal does by default, once nothing is left
// behind: killed by it, with the shell's status 128 + n. SIGQUIT, SIGXFSZ,
// SIGXCPU and the signals of a fault, whose default also dumps core, end it
// with exit status 128 + n instead.
[[noreturn]] void EndAsSignalled(int signal);

}  // namespace adcrawl::hosts
