#pragma once

#include "driver/program_state.h"
#include "platform/pc.h"

namespace adcrawl {

inline constexpr std::uint8_t kCaptureColour = 2;
inline constexpr int kGlyphCount = 37;  // A-Z, 0-9, space

// Has the BIOS write the 37 glyphs into the top of a fresh graphics screen, copies
// the top 12 pixel rows into the glyph strip and clears the screen again.
void CaptureGlyphs(ProgramState& state, platform::Pc& pc);

}  // namespace adcrawl
