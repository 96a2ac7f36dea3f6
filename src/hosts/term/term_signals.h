#pragma once

namespace adcrawl::term {

// The signals the crawl hears, each noted for the threads that act on it:
// SIGINT, SIGTERM and SIGHUP end it as a key does, SIGTSTP asks it to give the
// terminal back and stop, SIGCONT that it has gone on, SIGWINCH a new size.
// One ignored when the crawl starts stays ignored. SIGPIPE is ignored: a
// closed connection is a failed write.
void CatchTermSignals();

bool StopRequested();
// Whether a SIGTSTP waits to be taken, without taking it.
bool SuspendRequested();
// Each true once for each time its signal came.
bool TakeSuspendRequest();
bool TakeContinued();
bool TakeResized();

// Stops the process as SIGTSTP would by default, and returns once it goes on.
void StopAsAsked();

}  // namespace adcrawl::term
