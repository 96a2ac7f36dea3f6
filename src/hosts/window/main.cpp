#define SDL_MAIN_HANDLED
#include <SDL.h>

#include <cstdio>
#include <cstdlib>
#include <memory>

#include "driver/run_program.h"
#include "hosts/window/frame_log.h"
#include "hosts/window/host_events.h"
#include "hosts/window/window_sink.h"
#include "platform/pc.h"
#include "platform/real_time_clock.h"

namespace {

// Standard output belongs to the program's failure line alone.
void LogToStandardError(void* /*data*/, int /*category*/, SDL_LogPriority /*priority*/,
                        const char* message) {
  std::fprintf(stderr, "adcrawl: %s\n", message);
}

struct SdlVideo {
  SdlVideo() : ok(SDL_Init(SDL_INIT_VIDEO) == 0) {}
  ~SdlVideo() { SDL_Quit(); }
  bool ok;
};

}  // namespace

// Takes no arguments and ignores any, as the program does.
int main() {
  using namespace adcrawl;
  SDL_LogSetOutputFunction(LogToStandardError, nullptr);
  // A window, not a game: the desktop keeps its compositor.
  SDL_SetHint(SDL_HINT_VIDEO_X11_NET_WM_BYPASS_COMPOSITOR, "0");
  SDL_SetHint(SDL_HINT_WINDOWS_DPI_AWARENESS, "permonitorv2");
  // The crawl keeps the VGA's pace; waiting for the monitor's would slow it.
  SDL_SetHintWithPriority(SDL_HINT_RENDER_VSYNC, "0", SDL_HINT_OVERRIDE);

  const SdlVideo video;
  if (!video.ok) {
    std::fprintf(stderr, "adcrawl: cannot open a display: %s\n", SDL_GetError());
    return EXIT_FAILURE;
  }
  std::unique_ptr<window::FrameLog> log;
  if (const char* path = std::getenv("ADCRAWL_FRAME_LOG")) {
    log = std::make_unique<window::FrameLog>(path);
  }
  platform::RealTimeRetraceClock clock;
  window::WindowSink sink(log.get());
  window::HostEvents keys(sink);
  platform::FileConsole console(stdout);
  platform::Pc pc({clock, keys, sink, console});
  const RunOutcome outcome = RunProgram(pc);
  if (!outcome.status) {
    std::fprintf(stderr, "adcrawl: %s\n", outcome.stop_reason.c_str());
    return EXIT_FAILURE;
  }
  return *outcome.status;
}
