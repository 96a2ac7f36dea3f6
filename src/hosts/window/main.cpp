/*
 * Runs the crawl in a window, from the command line to an exit status. Options and the message are
 * read first, so a refused one ends the run before anything is shown. SDL's hints and a window
 * handed over are settled next, because they must be in place before video starts. Then the
 * backend, sink, keys, clock and console are joined into one Pc, which RunProgram drives to its
 * end. The macro stands before SDL.h so that SDL leaves main's name alone.
 */
#define SDL_MAIN_HANDLED
#include <SDL.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "driver/run_program.h"
#include "hosts/common/message_source.h"
#include "hosts/common/standard_streams.h"
#include "hosts/common/tool_exit.h"
#include "hosts/window/frame_log.h"
#include "hosts/window/pumping_wall_time.h"
#include "hosts/window/stop_signals.h"
#include "hosts/window/video_start.h"
#include "hosts/window/window_options.h"
#include "hosts/window/window_sink.h"
#include "hosts/window/x11/screensaver_window.h"
#include "hosts/window/x11/x11_display.h"
#include "platform/key_queue.h"
#include "platform/pc.h"
#include "platform/real_time_clock.h"
#include "text/message_file.h"

namespace {

// Standard output belongs to the program's failure line alone.
void LogToStandardError(void* /*data*/, int /*category*/, SDL_LogPriority /*priority*/,
                        const char* message) {
  std::fprintf(stderr, "adcrawl: %s\n", message);
}

// Thrown out of the callback given to ReadOwnMessage to abandon the reading; main catches it and
// exits with success, as for a stop noticed at any other point before the crawl.
struct StoppedBeforeTheCrawl {};

// Quits SDL on every return from main after the session begins, a failed StartVideo included. It
// is not copyable, since each copy's destructor would quit SDL again.
struct SdlSession {
  SdlSession() = default;
  ~SdlSession() {
    adcrawl::window::NoteProgress();
    SDL_Quit();
    adcrawl::window::NoteDisplayClosed();
  }
  SdlSession(const SdlSession&) = delete;
  SdlSession& operator=(const SdlSession&) = delete;
};

}  // namespace

int main(int argc, char** argv) {
  using namespace adcrawl;
  hosts::OpenClosedStandardStreams();
  window::CatchStopSignals();
  window::x11::AllowX11Threads();
  window::WindowOptions options;
  try {
    options = window::ReadWindowOptions({argv + 1, argv + argc});
  } catch (const hosts::UsageError& error) {
    return hosts::FailUsage("adcrawl", error);
  }
  if (const std::optional<int> answered =
          hosts::AnswerRequest(options.request, window::WindowDocument(), ADCRAWL_VERSION)) {
    return *answered;
  }
  // Refused before anything is shown.
  std::optional<OwnMessage> own_message;
  if (options.message) {
    try {
      const hosts::InterruptingStopSignals interrupting;
      // A stop noted before this point may not interrupt the read that follows, so it is asked for
      // here, before a read that could wait for input.
      if (window::StopRequested()) {
        return EXIT_SUCCESS;
      }
      own_message = hosts::ReadOwnMessage(*options.message, [] {
        if (window::StopRequested()) {
          throw StoppedBeforeTheCrawl{};
        }
      });
    } catch (const hosts::MessageRefused& refused) {
      return hosts::Fail("adcrawl", refused.what(), hosts::kUsageStatus);
    } catch (const StoppedBeforeTheCrawl&) {
      return EXIT_SUCCESS;
    }
  }
  // Ended as the crawl would have been, before anything is shown.
  if (window::StopRequested()) {
    return EXIT_SUCCESS;
  }
  // Without this hint SDL may install handlers of its own for SIGINT and SIGTERM, which turn them
  // into quit events.
  SDL_SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");
  SDL_LogSetOutputFunction(LogToStandardError, nullptr);
  // A window, not a game: the desktop keeps its compositor.
  SDL_SetHint(SDL_HINT_VIDEO_X11_NET_WM_BYPASS_COMPOSITOR, "0");
  SDL_SetHint(SDL_HINT_WINDOWS_DPI_AWARENESS, "permonitorv2");
  // The crawl keeps the VGA's pace; waiting for the monitor's would slow it.
  SDL_SetHintWithPriority(SDL_HINT_RENDER_VSYNC, "0", SDL_HINT_OVERRIDE);

  window::WindowRequest request{options.fullscreen, std::nullopt};
  try {
    request.handed_over = window::x11::HandedOverWindow(options.window_id, options.root);
  } catch (const std::runtime_error& error) {
    std::fprintf(stderr, "adcrawl: cannot open a display: %s\n", error.what());
    return EXIT_FAILURE;
  }
  if (request.handed_over) {
    setenv("SDL_VIDEODRIVER", "x11", 1);  // a window handed over is an X window
  }
  const SdlSession session;
  std::unique_ptr<window::Backend> backend;  // closed before SDL quits
  if (const auto reason = window::StartVideo(request, backend)) {
    std::fprintf(stderr, "adcrawl: cannot open a display: %s\n", reason->c_str());
    return EXIT_FAILURE;
  }
  window::NoteDisplayOpen();
  std::unique_ptr<window::FrameLog> log;
  if (const char* path = std::getenv("ADCRAWL_FRAME_LOG")) {
    log = std::make_unique<window::FrameLog>(path);
  }
  // Each object here holds on to ones declared above it, so the order matters: destruction runs
  // backwards, and the backend and SDL session go last.
  window::WindowSink sink(*backend, log.get());
  platform::KeyQueue keys;
  window::PumpingWallTime wall_time(*backend, keys, sink);
  platform::RealTimeRetraceClock clock(wall_time);
  platform::FileConsole console(stdout);
  platform::Pc pc({clock, keys, sink, console});
  const RunOutcome outcome = RunProgram(pc, own_message ? &*own_message : nullptr);
  // No status means the program was stopped before it could give one; the reason goes to standard
  // error.
  if (!outcome.status) {
    std::fprintf(stderr, "adcrawl: %s\n", outcome.stop_reason.c_str());
    return EXIT_FAILURE;
  }
  return *outcome.status;
}
