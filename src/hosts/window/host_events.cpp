#include "hosts/window/host_events.h"

#include "hosts/window/scan_codes.h"

namespace adcrawl::window {

std::uint8_t HostEvents::LastByte(std::uint64_t /*retraces_begun*/, std::uint8_t held) {
  SDL_Event event;
  while (SDL_PollEvent(&event) != 0) {
    held = Handle(event, held);
  }
  return held;
}

std::uint8_t HostEvents::Handle(const SDL_Event& event, std::uint8_t held) {
  switch (event.type) {
    case SDL_KEYDOWN:
    case SDL_KEYUP: {
      const auto codes = ScanCodesFor(event.key.keysym.scancode, event.type == SDL_KEYDOWN);
      return codes ? codes->last() : held;
    }
    case SDL_QUIT:
      return kCloseRequestCode;
    case SDL_MOUSEBUTTONDOWN:
      if (event.button.button == SDL_BUTTON_LEFT && event.button.clicks == 2) {
        window_.ToggleFullscreen();
      }
      return held;
    case SDL_WINDOWEVENT:
      if (event.window.event == SDL_WINDOWEVENT_SIZE_CHANGED) {
        window_.Relayout();
      }
      return held;
    default:
      return held;
  }
}

}  // namespace adcrawl::window
