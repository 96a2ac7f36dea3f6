/*
 * Settles which X window a screensaver wants drawn in and checks it before SDL is given its
 * number. The number comes from the option or, for root, from the environment; it is then looked
 * up on a short-lived connection, and a window that is absent or takes input only ends in
 * std::runtime_error. Once SDL has wrapped the window, a separate step widens the events asked of
 * it.
 */
#include "hosts/window/x11/screensaver_window.h"

#include <SDL_syswm.h>
#include <X11/Xlib.h>

#include <charconv>
#include <cstdint>
#include <cstdlib>
#include <limits>
#include <memory>
#include <stdexcept>
#include <string>

#include "hosts/common/printable_text.h"
#include "hosts/window/x11/x11_display.h"

namespace adcrawl::window::x11 {
namespace {

constexpr int kHexadecimal = 16;
constexpr int kDecimal = 10;

struct DisplayCloser {
  void operator()(Display* display) const { XCloseDisplay(display); }
};

// Xlib hands an error handler no caller data, so the result travels through this variable;
// WindowAttributes clears it before each lookup.
bool missing_window = false;

extern "C" int NoteMissingWindow(Display* /*display*/, XErrorEvent* /*error*/) {
  missing_window = true;
  return 0;
}

std::string Hexadecimal(unsigned long window) {
  // Two digits a byte is the longest result, 16 for an eight-byte long. std::to_chars writes no
  // terminator, so the string is built up to the end it returns.
  char text[2 * sizeof window + 1];
  const auto end = std::to_chars(text, text + sizeof text, window, kHexadecimal).ptr;
  return "0x" + std::string(text, end);
}

// What the window is, asked on a connection of our own before SDL's: nothing
// when there is no such window.
std::optional<XWindowAttributes> WindowAttributes(Display* display, unsigned long window) {
  // Errors of earlier requests arrive now, under the earlier handler, and are not taken for this
  // window's.
  XSync(display, False);
  missing_window = false;
  const XErrorHandler earlier = XSetErrorHandler(NoteMissingWindow);
  XWindowAttributes attributes;
  const bool found = XGetWindowAttributes(display, window, &attributes) != 0;
  // Brings in any error still on its way while NoteMissingWindow is installed; Xlib's default
  // handler would end the process.
  XSync(display, False);
  XSetErrorHandler(earlier);
  if (!found || missing_window) {
    return std::nullopt;
  }
  return attributes;
}

}  // namespace

std::optional<unsigned long> ReadWindowNumber(std::string_view text) {
  int base = kDecimal;
  // "0x1f" is read as 1f in base 16, giving 31. A bare "0x" stays decimal, stops at the x and is
  // refused.
  if (text.size() > 2 && text[0] == '0' && (text[1] == 'x' || text[1] == 'X')) {
    text.remove_prefix(2);
    base = kHexadecimal;
  }
  unsigned long number = 0;
  const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), number, base);
  // X numbers its windows in 32 bits; the rest of a longer number would name another.
  if (text.empty() || error != std::errc() || end != text.data() + text.size() || number == 0 ||
      number > std::numeric_limits<std::uint32_t>::max()) {
    return std::nullopt;
  }
  return number;
}

std::optional<unsigned long> HandedOverWindow(std::optional<unsigned long> window_id, bool root) {
  if (!window_id && !root) {
    return std::nullopt;
  }
  const std::unique_ptr<Display, DisplayCloser> display(XOpenDisplay(nullptr));
  if (!display) {
    throw std::runtime_error(X11Failure());
  }
  std::optional<unsigned long> window = window_id;
  std::string named_by = "-window-id";
  if (!window) {
    const char* given = std::getenv("XSCREENSAVER_WINDOW");
    if (given == nullptr || *given == '\0') {
      // The root window of the default screen needs no lookup.
      return DefaultRootWindow(display.get());
    }
    window = ReadWindowNumber(given);
    if (!window) {
      throw std::runtime_error("XSCREENSAVER_WINDOW is not an X window number: \"" +
                               hosts::PrintableText(given) + "\"");
    }
    named_by = "XSCREENSAVER_WINDOW";
  }
  const std::optional<XWindowAttributes> attributes = WindowAttributes(display.get(), *window);
  if (!attributes) {
    throw std::runtime_error("there is no X window " + Hexadecimal(*window) + ", which " +
                             named_by + " names");
  }
  if (attributes->c_class == InputOnly) {
    throw std::runtime_error("the X window " + Hexadecimal(*window) + ", which " + named_by +
                             " names, takes input only: nothing can be drawn in it");
  }
  return window;
}

void ListenToHandedOverWindow(SDL_Window* window) {
  SDL_SysWMinfo info;
  SDL_VERSION(&info.version);
  if (SDL_GetWindowWMInfo(window, &info) == SDL_TRUE && info.subsystem == SDL_SYSWM_X11) {
    XWindowAttributes attributes;
    if (XGetWindowAttributes(info.info.x11.display, info.info.x11.window, &attributes) != 0) {
      // XSelectInput replaces this connection's whole mask, so the events SDL already chose are
      // kept by adding to your_event_mask.
      XSelectInput(info.info.x11.display, info.info.x11.window,
                   attributes.your_event_mask | StructureNotifyMask | ExposureMask);
    }
  }
}

}  // namespace adcrawl::window::x11
