#include <benchmark/benchmark.h>

#include <cstdint>
#include <cstdio>
#include <vector>

#include "hosts/export/frame_recorder.h"
#include "hosts/export/gif_encoder.h"

namespace adcrawl::exporting {
namespace {

struct ShownFrame {
  std::uint64_t crawl_frame;
  std::vector<std::uint8_t> pixels;
  platform::Palette palette;
};

// Keeps the frames of one run, so that only the encoding is timed.
class FrameStore final : public FrameConsumer {
 public:
  void Add(std::uint64_t crawl_frame, platform::ScreenPixels pixels,
           const platform::Palette& palette) override {
    frames.push_back({crawl_frame, {pixels.begin(), pixels.end()}, palette});
  }
  void Finish() override {}

  std::vector<ShownFrame> frames;
};

const std::vector<ShownFrame>& OneCycle() {
  static const std::vector<ShownFrame> frames = [] {
    Recording recording;
    recording.frame_count = 780;
    FrameStore store;
    if (Record(recording, {&store}, stdout) != 0) {
      std::fputs("the recording failed\n", stderr);
    }
    return store.frames;
  }();
  return frames;
}

// One cycle to a GIF on the caller's thread alone: the processor time the
// encoding costs, whatever the machine's load.
void OneCycleGif(benchmark::State& bench, Enlargement enlargement) {
  const std::vector<ShownFrame>& frames = OneCycle();
  for (auto _ : bench) {
    GifEncoder gif(0, GifTiming(frames.size(), kMinimumGifStep), enlargement);
    for (const ShownFrame& frame : frames) {
      gif.Add(frame.crawl_frame, platform::ScreenPixels(frame.pixels.data(), frame.pixels.size()),
              frame.palette);
    }
    gif.Finish();
    bench.counters["bytes"] = static_cast<double>(gif.gif().size());
  }
}
BENCHMARK_CAPTURE(OneCycleGif, scale_1, Enlargement{1, false})->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(OneCycleGif, scale_5_aspect, Enlargement{5, true})->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace adcrawl::exporting

BENCHMARK_MAIN();
