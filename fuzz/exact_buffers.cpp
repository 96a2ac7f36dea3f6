/*
 * Builds a program state for the fuzz targets around a glyph strip captured on a temporary PC.
 */
#include "fuzz/exact_buffers.h"

#include <algorithm>
#include <cstdlib>

#include "driver/main_sequence.h"
#include "support/test_pc.h"
#include "text/glyph_capture.h"

namespace adcrawl::fuzzing {

ExactBuffers::ExactBuffers()
    : state(std::make_unique<ProgramState>()),
      strip(std::make_unique<std::uint8_t[]>(kStripBytes)),
      canvas(std::make_unique<std::uint8_t[]>(kCanvasBytes)) {
  testing::TestPc machine;
  AllocateBuffers(*machine.state, machine.pc);
  CaptureGlyphs(*machine.state, machine.pc);
  // The machine is destroyed when this constructor returns, so its strip is copied out rather than
  // pointed to.
  std::copy_n(machine.state->GlyphStrip, kStripBytes, strip.get());
  state->GlyphStrip = strip.get();
  state->TextCanvas = canvas.get();
}

void Require(bool holds) {
  if (!holds) {
    std::abort();
  }
}

}  // namespace adcrawl::fuzzing
