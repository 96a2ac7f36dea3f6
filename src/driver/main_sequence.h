#pragma once

#include "driver/program_state.h"
#include "platform/pc.h"
#include "text/own_message.h"

namespace adcrawl {

// Obtains the canvas and the glyph strip, both zero, and notes the strip's address.
void AllocateBuffers(ProgramState& state, platform::Pc& pc);

// Starts the frame count and keeps a copy of the rendered canvas for the restarts.
void SnapshotCanvas(ProgramState& state, platform::Pc& pc);

// Steps 1 to 8: everything before the crawl, each step once, in order. The
// message table holds `own_message` where one is given, else the built-in one.
void PrepareCrawl(ProgramState& state, platform::Pc& pc, const OwnMessage* own_message = nullptr);

// The whole program: every step once, in order, then text mode and exit 0.
// Never returns: the exit unwinds to the host as platform::ProgramExit.
[[noreturn]] void RunMainSequence(ProgramState& state, platform::Pc& pc,
                                  const OwnMessage* own_message = nullptr);

}  // namespace adcrawl
