/*
 * Wraps a hand-built X event in an SDL window-system message and puts it on SDL's queue, so that
 * tests can feed the event pump without an X server.
 */
#include "x11_messages.h"

#include <SDL.h>
#include <SDL_syswm.h>
#include <X11/Xlib.h>

namespace adcrawl::window::x11 {

void PushX11Event(X11Event type, unsigned int detail) {
  SDL_SysWMmsg message{};
  message.subsystem = SDL_SYSWM_X11;
  XEvent& event = message.msg.x11.event;
  switch (type) {
    case X11Event::kKeyPress:
    case X11Event::kKeyRelease:
      event.type = type == X11Event::kKeyPress ? KeyPress : KeyRelease;
      event.xkey.keycode = detail;
      break;
    case X11Event::kButtonPress:
      event.type = ButtonPress;
      event.xbutton.button = detail;
      break;
    // Motion has neither a keycode nor a button, so detail goes unused here.
    case X11Event::kMotion:
      event.type = MotionNotify;
      break;
  }
  SDL_Event queued{};
  queued.type = SDL_SYSWMEVENT;
  queued.syswm.msg = &message;
  SDL_PushEvent(&queued);  // which copies the message
}

}  // namespace adcrawl::window::x11
