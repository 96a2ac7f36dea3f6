#include "hosts/window/x11/sdl_events.h"

#include <SDL_syswm.h>

#include "hosts/window/stop_signals.h"
#include "hosts/window/x11/scan_codes.h"
#include "hosts/window/x11/window_presenter.h"
#include "hosts/window/x11/x11_display.h"

namespace adcrawl::window::x11 {

namespace {

// Every event SDL takes in is a step the host makes: a flood of them (a
// window resized over and over) keeps SDL_PumpEvents busy, not stuck.
int NoteEvent(void* /*data*/, SDL_Event* /*event*/) {
  NoteProgress();
  return 0;
}

}  // namespace

SdlEvents::SdlEvents() {
  SDL_EventState(SDL_SYSWMEVENT, SDL_ENABLE);
  SDL_AddEventWatch(NoteEvent, nullptr);
}

SdlEvents::~SdlEvents() { SDL_DelEventWatch(NoteEvent, nullptr); }

void SdlEvents::Pump(platform::KeyQueue& keys, WindowActions& window) {
  if (StopRequested()) {
    return;
  }
  {
    const std::lock_guard<std::mutex> hold(SdlWindowState());
    SDL_PumpEvents();
  }
  SDL_Event event;
  while (!StopRequested() &&
         SDL_PeepEvents(&event, 1, SDL_GETEVENT, SDL_FIRSTEVENT, SDL_LASTEVENT) == 1) {
    NoteProgress();
    if (const std::optional<std::uint8_t> sent = Handle(event, window)) {
      keys.Send(*sent);
    }
  }
}

std::optional<std::uint8_t> SdlEvents::Handle(const SDL_Event& event, WindowActions& window) {
  switch (event.type) {
    case SDL_KEYDOWN:
    case SDL_KEYUP:
      return HeldScanCode(event.key.keysym.scancode, event.type == SDL_KEYDOWN);
    case SDL_SYSWMEVENT:
      FollowX11Parent(*event.syswm.msg);
      return UntranslatedKey(*event.syswm.msg);
    case SDL_QUIT:
      return kCloseRequestCode;
    case SDL_MOUSEBUTTONDOWN:
      if (event.button.button == SDL_BUTTON_LEFT && event.button.clicks == 2) {
        window.ToggleFullscreen();
      }
      return std::nullopt;
    case SDL_WINDOWEVENT:
      // A new size, or content the desktop lost: draw the picture anew.
      if (event.window.event == SDL_WINDOWEVENT_SIZE_CHANGED ||
          event.window.event == SDL_WINDOWEVENT_EXPOSED) {
        window.Relayout();
      }
      if (event.window.event == SDL_WINDOWEVENT_SIZE_CHANGED ||
          event.window.event == SDL_WINDOWEVENT_MOVED) {
        window.KeepOnScreen();
      }
      return std::nullopt;
    default:
      return std::nullopt;
  }
}

std::optional<std::uint8_t> SdlEvents::UntranslatedKey(const SDL_SysWMmsg& message) {
  const std::optional<WindowSystemKey> key = X11KeyOf(message);
  if (!key || key->keycode >= kKeycodes) {
    return std::nullopt;
  }
  // SDL queues its own key event right behind the message for a key it knows.
  SDL_Event next;
  if (SDL_PeepEvents(&next, 1, SDL_PEEKEVENT, SDL_FIRSTEVENT, SDL_LASTEVENT) == 1 &&
      next.type == (key->pressed ? SDL_KEYDOWN : SDL_KEYUP)) {
    return std::nullopt;
  }
  if (key->pressed) {
    untranslated_down_.set(key->keycode);
  } else if (untranslated_down_.test(key->keycode)) {
    untranslated_down_.reset(key->keycode);
  } else {
    return std::nullopt;  // a release SDL dropped of a key it had not seen go down
  }
  return HeldScanCode(SDL_SCANCODE_UNKNOWN, key->pressed);
}

}  // namespace adcrawl::window::x11
