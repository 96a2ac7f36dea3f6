#include <benchmark/benchmark.h>

#include <cstdint>
#include <cstring>
#include <memory>

#include "driver/crawl_loop.h"
#include "driver/main_sequence.h"
#include "projection/projection.h"
#include "support/test_pc.h"

namespace adcrawl {
namespace {

// The program on a PC of its own, prepared up to the crawl (steps 1 to 8).
struct PreparedCrawl {
  PreparedCrawl() { PrepareCrawl(*machine.state, machine.pc); }

  testing::TestPc machine;
};

// Exactly what the frame loop runs after each retrace. The canvas is put back
// every cycle, as the loop does, so the samples keep crossing text.
void CrawlFrame(benchmark::State& bench) {
  PreparedCrawl crawl;
  ProgramState& state = *crawl.machine.state;
  std::uint8_t* const video = crawl.machine.pc.VideoMemory();
  std::int32_t frame = 0;
  for (auto _ : bench) {
    DrawFrame(state, video);
    benchmark::ClobberMemory();
    if (++frame == kFramesPerCycle) {
      bench.PauseTiming();
      std::memcpy(state.TextCanvas, state.PristineCanvas, kCanvasBytes);
      frame = 0;
      bench.ResumeTiming();
    }
  }
}
BENCHMARK(CrawlFrame);

// The least any frame can cost: the scroll as one plain move, and the samples as
// a bare gather through the same two tables, with no shading.
// The benchmark library hands every benchmark a mutable state.
// cppcheck-suppress constParameterCallback
void FrameFloor(benchmark::State& bench) {
  PreparedCrawl crawl;
  const ProgramState& state = *crawl.machine.state;
  const std::uint16_t* const source = state.SourceTable.data();
  const std::uint16_t* const target = state.TargetTable.data();
  std::uint8_t* const canvas = state.TextCanvas;
  std::uint8_t* const video = crawl.machine.pc.VideoMemory();
  for (auto _ : bench) {
    for (int k = 0; k < kSampleCount; ++k) {
      video[target[k]] = canvas[source[k]];
    }
    std::memmove(canvas, canvas + kCanvasWidth, kScrollBytes);
    benchmark::ClobberMemory();
  }
}
BENCHMARK(FrameFloor);

// Steps 1 to 8 on a fresh PC; building the PC itself is not timed.
void StartUp(benchmark::State& bench) {
  for (auto _ : bench) {
    bench.PauseTiming();
    auto machine = std::make_unique<testing::TestPc>();
    bench.ResumeTiming();
    PrepareCrawl(*machine->state, machine->pc);
    benchmark::DoNotOptimize(machine->state->PristineCanvas);
    bench.PauseTiming();
    machine.reset();
    bench.ResumeTiming();
  }
}
BENCHMARK(StartUp)->Unit(benchmark::kMicrosecond);

}  // namespace
}  // namespace adcrawl

BENCHMARK_MAIN();
