#include "hosts/term/term_signals.h"

#include <atomic>
#include <csignal>

namespace adcrawl::term {
namespace {

std::atomic<bool> suspend{false};
std::atomic<bool> continued{false};
std::atomic<bool> resized{false};

extern "C" void Note(int signal) {
  switch (signal) {
    case SIGTSTP:
      suspend.store(true);
      break;
    case SIGCONT:
      continued.store(true);
      break;
    default:
      resized.store(true);
  }
}

void Catch(int signal) { hosts::CatchUnlessIgnored(signal, Note, hosts::Waits::kGoOn); }

}  // namespace

void CatchTermSignals() {
  for (const int signal : {SIGTSTP, SIGCONT, SIGWINCH}) {
    Catch(signal);
  }
}

bool SuspendRequested() { return suspend.load(); }
bool TakeSuspendRequest() { return suspend.exchange(false); }
bool TakeContinued() { return continued.exchange(false); }
bool TakeResized() { return resized.exchange(false); }

void StopAsAsked() {
  // Continued already (a SIGCONT on the heels of the SIGTSTP): stopping now
  // would wait for one that has come and gone.
  if (continued.exchange(false)) {
    return;
  }
  std::signal(SIGTSTP, SIG_DFL);
  sigset_t tstp;
  sigemptyset(&tstp);
  sigaddset(&tstp, SIGTSTP);
  pthread_sigmask(SIG_UNBLOCK, &tstp, nullptr);
  std::raise(SIGTSTP);  // returns once continued
  // cppcheck-suppress unreachableCode
  Catch(SIGTSTP);
  continued.store(false);
}

}  // namespace adcrawl::term
