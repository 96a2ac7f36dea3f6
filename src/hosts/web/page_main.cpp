#include <emscripten.h>

#include <chrono>
#include <cstdint>
#include <cstdio>
#include <memory>

#include "driver/run_program.h"
#include "hosts/web/canvas_sink.h"
#include "hosts/web/page_clock.h"
#include "platform/key_queue.h"
#include "platform/pc.h"
#include "platform/scan_codes.h"

// The page's side, in page_library.js.
extern "C" {
// Suspends the program until the next animation frame.
void adcrawl_await_frame();
// Milliseconds the page has been shown since the run started, as of the latest animation frame.
double adcrawl_page_time();
// Crawl frame `crawl_frame` (-1 before the first) on the 320 x 200 screen.
void adcrawl_show_picture(const std::uint8_t* rgba, double retrace, double crawl_frame);
void adcrawl_show_text_screen();
void adcrawl_ended(int status);
}

namespace {

using namespace adcrawl;

// What any key, click or tap on the picture sends: only press or release matters to the program.
constexpr std::uint8_t kKeyDown = platform::kSpaceMakeCode;
constexpr std::uint8_t kKeyUp = platform::BreakCode(platform::kSpaceMakeCode);

class PageCanvas final : public web::Canvas {
 public:
  void ShowPicture(std::span<const std::uint8_t> rgba, std::uint64_t retrace) override {
    const double crawl_frame =
        ShowsCrawlFrame(retrace) ? static_cast<double>(FrameShownAt(retrace)) : -1;
    adcrawl_show_picture(rgba.data(), static_cast<double>(retrace), crawl_frame);
  }
  void ShowTextScreen() override { adcrawl_show_text_screen(); }
};

class PageFrames final : public web::AnimationFrames {
 public:
  explicit PageFrames(web::CanvasSink& sink) : sink_(sink) {}

  platform::ClockTime Now() override {
    return std::chrono::duration_cast<platform::ClockTime>(
        std::chrono::duration<double, std::milli>(adcrawl_page_time()));
  }
  // At most one picture per animation frame: the latest one, just before the wait.
  void Await() override {
    sink_.Present();
    adcrawl_await_frame();
  }

 private:
  web::CanvasSink& sink_;
};

struct PageRun {
  PageCanvas canvas;
  web::CanvasSink sink{canvas};
  PageFrames frames{sink};
  web::PageRetraceClock clock{frames};
  platform::KeyQueue keys;
  platform::FileConsole console{stdout};
  platform::Pc pc{{clock, keys, sink, console}};
};

std::unique_ptr<PageRun> current_run;

}  // namespace

// Runs the program once; it suspends at every wait for an animation frame, and
// the page hears of its end through adcrawl_ended.
extern "C" EMSCRIPTEN_KEEPALIVE void adcrawl_run() {
  current_run = std::make_unique<PageRun>();
  const std::optional<int> status = RunProgram(current_run->pc).status;
  current_run->sink.Present();
  current_run->console.Flush();
  adcrawl_ended(status.value_or(1));
}

extern "C" EMSCRIPTEN_KEEPALIVE void adcrawl_key(int pressed) {
  if (current_run) {
    current_run->keys.Send(pressed != 0 ? kKeyDown : kKeyUp);
  }
}
