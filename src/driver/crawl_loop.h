#pragma once

#include "driver/program_state.h"
#include "platform/pc.h"

namespace adcrawl {

inline constexpr std::int32_t kFramesPerCycle = 780;
inline constexpr std::uint8_t kFirstReleaseCode = 0x80;

// Returns as a vertical retrace begins; called mid-retrace, it waits for the next one.
void WaitRetrace(platform::Pc& pc);

// Draws the canvas onto the trapezoid once per retrace and scrolls it one row,
// restoring it every 780 frames, until the keyboard shows a key going down.
void RunCrawl(ProgramState& state, platform::Pc& pc);

}  // namespace adcrawl
