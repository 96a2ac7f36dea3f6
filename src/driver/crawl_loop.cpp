#include "driver/crawl_loop.h"

#include <cstring>

#include "platform/scan_codes.h"
#include "projection/projection.h"
#include "text/canvas_render.h"

namespace adcrawl {
namespace {

// The per-sample path reads plain pointers only. The shared counters are kept in
// locals for the walk and stored back once it ends, since every video write
// could otherwise alias them.
void DrawTrapezoid(ProgramState& state, std::uint8_t* video) {
  const std::uint16_t* source = state.SourceTable.data();
  const std::uint16_t* target = state.TargetTable.data();
  const std::uint8_t* canvas = state.TextCanvas;
  std::uint16_t k = 0;
  std::uint16_t row_samples = 1;  // 4i + 1, grown by 4 a row so the walk multiplies nothing
  for (std::uint16_t i = 1; i <= kTrapezoidRows; ++i) {
    const auto shaded_ink = static_cast<std::uint8_t>(1 + i);
    row_samples = static_cast<std::uint16_t>(row_samples + 4);
    const auto row_end = static_cast<std::uint16_t>(k + row_samples);
    for (; k < row_end; ++k) {
      const std::uint8_t v = canvas[source[k]];
      video[target[k]] = v == kCanvasInk ? shaded_ink : v;
    }
  }
  state.I = kTrapezoidRows;
  state.J = 4 * kTrapezoidRows;
  state.K = k;
}

}  // namespace

void DrawFrame(ProgramState& state, std::uint8_t* video) {
  DrawTrapezoid(state, video);
  state.ScrollSource = state.TextCanvas + kCanvasWidth;
  std::memmove(state.TextCanvas, state.ScrollSource, kScrollBytes);
}

void WaitRetrace(platform::Pc& pc) {
  while (pc.InVerticalRetrace()) {
  }
  while (!pc.InVerticalRetrace()) {
  }
}

void RunCrawl(ProgramState& state, platform::Pc& pc) {
  std::uint8_t* const video = pc.VideoMemory();
  for (;;) {
    ++state.FrameCount;
    if (state.FrameCount == kFramesPerCycle) {
      std::memcpy(state.TextCanvas, state.PristineCanvas, kCanvasBytes);
      state.FrameCount = 0;
    }
    state.K = 0;
    WaitRetrace(pc);
    DrawFrame(state, video);
    if (platform::IsMakeCode(pc.ReadScanCode())) {
      return;
    }
  }
}

}  // namespace adcrawl
