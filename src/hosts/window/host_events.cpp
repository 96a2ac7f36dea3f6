/*
 * Turns SDL's waiting events into the byte the program reads from the keyboard. Each read first
 * drains SDL's queue: key changes and a quit request go into keys_ as bytes, while a left double
 * click or a resized or exposed window acts on window_ at once. The byte then comes from keys_,
 * unless a hang-up overrides it.
 */
#include "hosts/window/host_events.h"

#include "hosts/window/hang_up.h"
#include "hosts/window/scan_codes.h"

namespace adcrawl::window {

std::uint8_t HostEvents::LastByte(std::uint64_t retraces_begun, std::uint8_t held) {
  SDL_PumpEvents();
  SDL_Event event;
  while (SDL_PeepEvents(&event, 1, SDL_GETEVENT, SDL_FIRSTEVENT, SDL_LASTEVENT) == 1) {
    if (const std::optional<std::uint8_t> sent = Handle(event)) {
      keys_.Send(*sent);
    }
  }
  held = keys_.LastByte(retraces_begun, held);
  // Once noted, a hang-up replaces every byte read from here on.
  return HungUp() ? kCloseRequestCode : held;
}

std::optional<std::uint8_t> HostEvents::Handle(const SDL_Event& event) {
  switch (event.type) {
    case SDL_KEYDOWN:
    case SDL_KEYUP:
      return HeldScanCode(event.key.keysym.scancode, event.type == SDL_KEYDOWN);
    case SDL_QUIT:
      return kCloseRequestCode;
    case SDL_MOUSEBUTTONDOWN:
      if (event.button.button == SDL_BUTTON_LEFT && event.button.clicks == 2) {
        window_.ToggleFullscreen();
      }
      return std::nullopt;
    case SDL_WINDOWEVENT:
      // A new size, or content the desktop lost: draw the picture anew.
      if (event.window.event == SDL_WINDOWEVENT_SIZE_CHANGED ||
          event.window.event == SDL_WINDOWEVENT_EXPOSED) {
        window_.Relayout();
      }
      return std::nullopt;
    default:
      return std::nullopt;
  }
}

}  // namespace adcrawl::window
