#pragma once

#include <SDL.h>

#include <bitset>
#include <cstdint>
#include <optional>

#include "hosts/window/window_actions.h"
#include "platform/host_interfaces.h"
#include "platform/key_queue.h"

namespace adcrawl::window::x11 {

// The keyboard of the emulated PC: at every read of its data port, drains the
// host's events, queueing keys as set-1 scan codes and passing window events
// on, and hands the program the queue's next byte.
class HostEvents final : public platform::KeySource {
 public:
  explicit HostEvents(WindowActions& window);

  std::uint8_t LastByte(std::uint64_t retraces_begun, std::uint8_t held) override;

 private:
  // The byte the keyboard sends for the event, if any.
  std::optional<std::uint8_t> Handle(const SDL_Event& event);
  // The byte for a key the window system sent that SDL knows no scan code for
  // and so drops: every key ends the crawl, whatever it is.
  std::optional<std::uint8_t> UntranslatedKey(const SDL_SysWMmsg& message);

  WindowActions& window_;
  platform::KeyQueue keys_;
  static constexpr std::size_t kKeycodes = 256;
  std::bitset<kKeycodes> untranslated_down_;  // by the window system's keycode
};

}  // namespace adcrawl::window::x11
