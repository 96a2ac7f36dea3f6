/*
 * Runs the program's steps in a fixed order, each leaving its results in the shared state for
 * later ones. The buffers must exist before glyphs are captured or text is rendered. The run ends
 * by an exception thrown from the exit call, so control never comes back to the caller normally.
 */
#include "driver/main_sequence.h"

#include <cstring>

#include "backdrop/palette_ramps.h"
#include "backdrop/starfield.h"
#include "driver/crawl_loop.h"
#include "projection/projection.h"
#include "text/canvas_render.h"
#include "text/glyph_capture.h"
#include "text/message_table.h"

namespace adcrawl {

void AllocateBuffers(ProgramState& state, platform::Pc& pc) {
  state.TextCanvas = pc.Allocate(kCanvasBytes);
  state.GlyphStrip = pc.Allocate(kStripBytes);
  std::memset(state.GlyphStrip, 0, kStripBytes);
  std::memset(state.TextCanvas, 0, kCanvasBytes);
  state.StripAddress = pc.AddressOf(state.GlyphStrip);
}

void SnapshotCanvas(ProgramState& state, platform::Pc& pc) {
  state.FrameCount = 0;
  state.PristineCanvas = pc.Allocate(kCanvasBytes);
  std::memcpy(state.PristineCanvas, state.TextCanvas, kCanvasBytes);
}

void PrepareCrawl(ProgramState& state, platform::Pc& pc, const OwnMessage* own_message) {
  AllocateBuffers(state, pc);
  if (own_message != nullptr) {
    FillMessageTable(state, *own_message);
  } else {
    FillMessageTable(state);
  }
  CaptureGlyphs(state, pc);
  ProgramPalette(pc);
  ScatterStars(state, pc);
  RenderMessage(state);
  BuildProjection(state);
  // Must come after rendering and before the first frame, because DrawFrame scrolls the canvas in
  // place.
  SnapshotCanvas(state, pc);
}

void RunMainSequence(ProgramState& state, platform::Pc& pc, const OwnMessage* own_message) {
  PrepareCrawl(state, pc, own_message);
  RunCrawl(state, pc);
  pc.SetVideoMode(platform::kModeText80x25);
  pc.Exit(0);
}

}  // namespace adcrawl
