#pragma once

#include "hosts/common/stop_signals.h"

namespace adcrawl::window {

// SIGINT, SIGTERM and SIGHUP (the terminal closing) end the crawl as a key
// does: back to text mode, status 0. A display server that stops answering
// holds adcrawl inside its calls, where the crawl cannot end, and so does one
// with a long queue of events for it; so once a stop signal has come and
// adcrawl has not ended, a watchdog thread ends it: with one line and status 1
// once adcrawl has not moved on for kStallMilliseconds (stuck, even if it moved
// on for a while after the signal), or with status 0, as the signal asks, if it
// is still busy kBusyMilliseconds after the signal.
inline constexpr int kStallMilliseconds = 750;
inline constexpr int kBusyMilliseconds = 1000;

// First in main, before anything waits or touches the display: the common
// stop signals (hosts::CatchStopSignals, which leaves one ignored at the start
// ignored), and the watchdog. The copy of standard error it keeps carries the
// watchdog's line even while standard error is quieted.
void CatchStopSignals();

using hosts::StopRequested;

// The host is not stuck on the display: it passed a point between two calls.
void NoteProgress();
// The display is open: a stall is a lost display from now on, not one that
// cannot be opened.
void NoteDisplayOpen();
// Every call on the display is done: the watchdog has nothing left to guard.
void NoteDisplayClosed();

}  // namespace adcrawl::window
