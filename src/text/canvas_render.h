#pragma once

#include <cstdint>

#include "driver/program_state.h"

namespace adcrawl {

inline constexpr std::uint8_t kCanvasUndrawn = 0;
inline constexpr std::uint8_t kCanvasInk = 1;
inline constexpr std::uint8_t kCanvasPaper = 255;

// Copies one glyph cell out of the strip into the canvas, ink 2 becoming 1 and
// paper 0 becoming 255. Pixels below the canvas are not written.
void DrawGlyph(ProgramState& state, std::uint16_t x, std::uint16_t y, std::uint8_t glyph);

// Draws message rows 10 to 100 into the canvas, row K at canvas rows 8K to 8K + 7.
void RenderMessage(ProgramState& state);

}  // namespace adcrawl
