/*
 * Runs the program on a simulated PC and passes its crawl frames to a test. RunFrames hooks the
 * display sink, turns retrace numbers into crawl frames and ends the run from inside that hook.
 */
#include "support/test_pc.h"

#include "backdrop/palette_ramps.h"
#include "backdrop/starfield.h"
#include "driver/run_program.h"

namespace adcrawl::testing {

std::optional<int> TestPc::Run() { return RunProgram(pc, *state, own_message).status; }

void TestPc::RunFrames(
    std::uint64_t last_frame,
    const std::function<void(std::uint64_t, platform::ScreenPixels)>& on_crawl_frame) {
  sink.on_frame = [&](const platform::Frame& frame) {
    if (!ShowsCrawlFrame(frame.retrace)) {
      return;
    }
    const std::uint64_t crawl_frame = FrameShownAt(frame.retrace);
    on_crawl_frame(crawl_frame, frame.pixels);
    if (crawl_frame == last_frame) {
      // Thrown after the callback, so the test still receives last_frame itself.
      throw platform::HostStop{};
    }
  };
  Run();
  // The hook refers to this call's parameters, so it must not outlive the call.
  sink.on_frame = nullptr;
}

Screen StarScreen() {
  TestPc machine;
  machine.pc.SetVideoMode(platform::kModeGraphics320x200);
  ProgramPalette(machine.pc);
  ScatterStars(*machine.state, machine.pc);
  const std::uint8_t* window = machine.pc.VideoMemory();
  Screen screen(window, window + platform::kVideoWindowBytes);
  return screen;
}

platform::ScriptedKeys::Event KeyAtFrame(std::uint64_t frame, std::uint8_t scan_code) {
  return {RetraceBeforeFrame(frame), scan_code};
}

}  // namespace adcrawl::testing
