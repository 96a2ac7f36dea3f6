#include <emscripten.h>

#include <chrono>
#include <cstdint>
#include <cstdio>
#include <memory>
#include <optional>
#include <string>
#include <utility>

#include "driver/run_program.h"
#include "hosts/export/fullest_text_frame.h"
#include "hosts/web/canvas_sink.h"
#include "hosts/web/page_clock.h"
#include "hosts/web/page_message.h"
#include "platform/key_queue.h"
#include "platform/pc.h"
#include "platform/scan_codes.h"
#include "text/message_file.h"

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

// What a run with a refused message ends with, as the other hosts exit.
constexpr int kRefusedMessage = 2;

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

web::PageMessage message;
MessageFileFault latest_fault;

}  // namespace

// Room for the panel's text, `bytes` of UTF-8, which the page writes in before
// it checks the text or runs the program with it.
extern "C" EMSCRIPTEN_KEEPALIVE char* adcrawl_message_room(double bytes) {
  return message.Room(static_cast<std::size_t>(bytes));
}

// 1 when the text written is refused, whose first fault adcrawl_fault_line,
// adcrawl_fault_column and adcrawl_fault_text then give; else 0.
extern "C" EMSCRIPTEN_KEEPALIVE int adcrawl_check_message() {
  const MessageFileReading reading = message.Read();
  latest_fault = reading.fault.value_or(MessageFileFault{});
  return reading.fault ? 1 : 0;
}

extern "C" EMSCRIPTEN_KEEPALIVE int adcrawl_fault_line() { return latest_fault.line; }
extern "C" EMSCRIPTEN_KEEPALIVE int adcrawl_fault_column() { return latest_fault.column; }
extern "C" EMSCRIPTEN_KEEPALIVE const char* adcrawl_fault_text() {
  return latest_fault.text.c_str();
}

// The built-in message as a message file, the panel's text at first.
extern "C" EMSCRIPTEN_KEEPALIVE const char* adcrawl_built_in_message() {
  static const std::string text = BuiltInMessageFile();
  return text.c_str();
}

// The crawl frame that the still picture shows for the built-in message or,
// when `own_message` is not 0, the text written (which the page has checked).
extern "C" EMSCRIPTEN_KEEPALIVE double adcrawl_still_frame(int own_message) {
  std::optional<OwnMessage> rows;
  if (own_message != 0) {
    rows = message.Read().message;
  }
  return static_cast<double>(exporting::FullestTextFrame(rows ? &*rows : nullptr));
}

// Runs the program once, with the built-in message or, when `own_message` is
// not 0, the text written (which the page has checked); it suspends at every
// wait for an animation frame, and the page hears of its end through adcrawl_ended.
extern "C" EMSCRIPTEN_KEEPALIVE void adcrawl_run(int own_message) {
  std::optional<OwnMessage> rows;
  if (own_message != 0) {
    MessageFileReading reading = message.Read();
    if (reading.fault) {
      adcrawl_ended(kRefusedMessage);
      return;
    }
    rows = std::move(reading.message);
  }
  current_run = std::make_unique<PageRun>();
  const std::optional<int> status = RunProgram(current_run->pc, rows ? &*rows : nullptr).status;
  current_run->sink.Present();
  current_run->console.Flush();
  adcrawl_ended(status.value_or(1));
}

extern "C" EMSCRIPTEN_KEEPALIVE void adcrawl_key(int pressed) {
  if (current_run) {
    current_run->keys.Send(pressed != 0 ? kKeyDown : kKeyUp);
  }
}
