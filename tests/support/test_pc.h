#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "driver/program_state.h"
#include "platform/pc.h"
#include "platform/scripted_keys.h"
#include "platform/simulated_clock.h"
#include "text/own_message.h"

namespace adcrawl::testing {

using Screen = std::vector<std::uint8_t>;  // the kVisibleBytes of one shown picture

// A display that hands every shown picture to a callback and logs the mode sets.
class CallbackSink final : public platform::DisplaySink {
 public:
  std::function<void(const platform::Frame&)> on_frame;
  std::vector<std::uint8_t> modes;

  void ShowFrame(const platform::Frame& frame) override {
    if (on_frame) {
      on_frame(frame);
    }
  }
  void ModeSet(std::uint8_t mode) override { modes.push_back(mode); }
};

// Console output kept in memory.
class StringConsole final : public platform::Console {
 public:
  void Put(char character) override { text_.push_back(character); }
  const std::string& str() const { return text_; }

 private:
  std::string text_;
};

// A PC on the simulated clock with scripted keys, a console kept in memory and
// room for the program's state, ready for one run.
struct TestPc {
  explicit TestPc(std::vector<platform::ScriptedKeys::Event> key_events = {},
                  std::size_t free_store_bytes = platform::kDefaultFreeStoreBytes)
      : keys(std::move(key_events)),
        pc({clock, keys, sink, console, free_store_bytes}),
        state(std::make_unique<ProgramState>()) {}

  std::optional<int> Run();
  // Runs until crawl frame `last_frame` has been shown, calling on_crawl_frame for
  // frames 0..last_frame; the host then stops the program.
  void RunFrames(std::uint64_t last_frame,
                 const std::function<void(std::uint64_t, platform::ScreenPixels)>& on_crawl_frame);

  platform::SimulatedRetraceClock clock;
  platform::ScriptedKeys keys;
  CallbackSink sink;
  StringConsole console;
  platform::Pc pc;
  std::unique_ptr<ProgramState> state;
  const OwnMessage* own_message = nullptr;  // the built-in message without one
};

// The video window after a fresh graphics mode, the grey ramps and the stars.
Screen StarScreen();

inline constexpr std::uint8_t kKeyADown = 0x1E;
inline constexpr std::uint8_t kKeyAUp = 0x9E;

// A byte the keyboard sends after crawl frame n is drawn, before that frame's key test.
platform::ScriptedKeys::Event KeyAtFrame(std::uint64_t frame, std::uint8_t scan_code);

}  // namespace adcrawl::testing
