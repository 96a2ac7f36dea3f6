#include "hosts/window/x11/sdl_backend.h"

#include <SDL.h>

#include <cstring>
#include <thread>

#include "hosts/window/x11/window_presenter.h"

namespace adcrawl::window::x11 {

SdlBackend::SdlBackend(const WindowRequest& request)
    : request_(request), on_x11_(std::strcmp(SDL_GetCurrentVideoDriver(), "x11") == 0) {}

std::unique_ptr<Presenter> SdlBackend::OpenWindow(FrameLog* log) {
  return std::make_unique<WindowPresenter>(on_x11_, request_, log);
}

void SdlBackend::PumpUntil(std::chrono::nanoseconds deadline, platform::KeyQueue& keys,
                           WindowActions& window) {
  // The events that came while the program waited reach it at its next read,
  // not a read later.
  std::this_thread::sleep_until(std::chrono::steady_clock::time_point(deadline));
  events_.Pump(keys, window);
}

}  // namespace adcrawl::window::x11
