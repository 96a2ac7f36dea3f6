#pragma once

#include "driver/program_state.h"
#include "platform/pc.h"

namespace adcrawl {

inline constexpr std::int32_t kFramesPerCycle = 780;

inline constexpr int kScrollBytes = kCanvasBytes - kCanvasWidth;  // 63,920

// One frame's work after the retrace: the 13,040 samples onto the screen, then
// the canvas scrolled up one row. The loop and the benchmark both call this.
void DrawFrame(ProgramState& state, std::uint8_t* video);

// Returns as a vertical retrace begins; called mid-retrace, it waits for the next one.
void WaitRetrace(platform::Pc& pc);

// Draws the canvas onto the trapezoid once per retrace and scrolls it one row,
// restoring it every 780 frames, until the keyboard shows a key going down.
void RunCrawl(ProgramState& state, platform::Pc& pc);

}  // namespace adcrawl
