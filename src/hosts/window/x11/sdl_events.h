#pragma once

#include <SDL.h>

#include <bitset>
#include <cstdint>
#include <optional>

#include "hosts/window/window_actions.h"
#include "platform/key_queue.h"

namespace adcrawl::window::x11 {

// SDL's events, handed on: keys into the key queue as set-1 scan codes, a
// request to close the window as kCloseRequestCode, window events to the window.
class SdlEvents {
 public:
  SdlEvents();
  ~SdlEvents();
  SdlEvents(const SdlEvents&) = delete;
  SdlEvents& operator=(const SdlEvents&) = delete;

  // Takes in the events the display has sent by now and hands them on; once
  // a stop signal has come, no more of them, since the crawl ends.
  void Pump(platform::KeyQueue& keys, WindowActions& window);

 private:
  // The byte the keyboard sends for the event, if any.
  std::optional<std::uint8_t> Handle(const SDL_Event& event, WindowActions& window);
  // The byte for a key the window system sent that SDL knows no scan code for
  // and so drops: every key ends the crawl, whatever it is.
  std::optional<std::uint8_t> UntranslatedKey(const SDL_SysWMmsg& message);

  static constexpr std::size_t kKeycodes = 256;
  std::bitset<kKeycodes> untranslated_down_;  // by the window system's keycode
};

}  // namespace adcrawl::window::x11
