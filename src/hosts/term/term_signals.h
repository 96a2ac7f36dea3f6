#pragma once

#include "hosts/common/stop_signals.h"

namespace adcrawl::term {

// What the crawl hears besides the stop signals (hosts::kEndSignals, caught
// first in main: they end it as a key does; SIGPIPE is ignored, a closed
// connection is a failed write), each noted for the threads that act on it:
// SIGTSTP asks it to give the terminal back and stop, SIGCONT that it has gone
// on, SIGWINCH a new size. One ignored when the crawl starts stays ignored.
void CatchTermSignals();

using hosts::StopRequested;
// Whether a SIGTSTP waits to be taken, without taking it.
bool SuspendRequested();
// Each true once for each time its signal came.
bool TakeSuspendRequest();
bool TakeContinued();
bool TakeResized();

// Stops the process as SIGTSTP would by default, and returns once it goes on.
void StopAsAsked();

}  // namespace adcrawl::term
