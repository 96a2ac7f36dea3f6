#pragma once

// SDL's window-system messages as its X11 driver queues them, made here apart
// from the tests, since Xlib's macros clash with GoogleTest's names.
namespace adcrawl::window::x11 {

enum class X11Event { kKeyPress, kKeyRelease, kButtonPress, kMotion };

// Queues the message for an X event whose keycode or button is `detail`. SDL
// queues its own key event behind it only for a key it has a scan code for.
void PushX11Event(X11Event type, unsigned int detail);

}  // namespace adcrawl::window::x11
