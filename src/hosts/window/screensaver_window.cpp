/*
 * Finds the X window adcrawl is told to draw in and checks it on a connection of its own.
 * HandedOverWindow opens that short-lived connection, takes the number from the options or the
 * environment, and asks the server whether the window exists; what goes wrong is thrown as a
 * runtime_error worded for the user. ListenToHandedOverWindow works instead on SDL's connection,
 * once SDL has a window.
 */
#include "hosts/window/screensaver_window.h"

#include <SDL_syswm.h>
#include <X11/Xlib.h>

#include <charconv>
#include <cstdlib>
#include <memory>
#include <stdexcept>
#include <string>

namespace adcrawl::window {
namespace {

constexpr int kHexadecimal = 16;
constexpr int kDecimal = 10;

struct DisplayCloser {
  void operator()(Display* display) const { XCloseDisplay(display); }
};

// A global because Xlib's error handler gets no pointer of the caller's.
bool missing_window = false;

// Stands in for Xlib's default handler, which would end the process on a bad window number.
extern "C" int NoteMissingWindow(Display* /*display*/, XErrorEvent* /*error*/) {
  missing_window = true;
  return 0;
}

std::string Hexadecimal(unsigned long window) {
  char text[2 * sizeof window + 1];
  const auto end = std::to_chars(text, text + sizeof text, window, kHexadecimal).ptr;
  return "0x" + std::string(text, end);
}

// Whether the window exists, asked on a connection of our own before SDL's.
bool WindowExists(Display* display, unsigned long window) {
  // Errors from earlier requests reach the earlier handler first, so they don't count against this
  // window.
  XSync(display, False);
  missing_window = false;
  const XErrorHandler earlier = XSetErrorHandler(NoteMissingWindow);
  XWindowAttributes attributes;
  const bool found = XGetWindowAttributes(display, window, &attributes) != 0;
  XSync(display, False);
  XSetErrorHandler(earlier);
  return found && !missing_window;
}

}  // namespace

std::optional<unsigned long> ReadWindowNumber(std::string_view text) {
  int base = kDecimal;
  // "0x1A" reads as 26. A bare "0x" stays decimal and is refused at the x, as "12ab" is at the a;
  // 0 names no window.
  if (text.size() > 2 && text[0] == '0' && (text[1] == 'x' || text[1] == 'X')) {
    text.remove_prefix(2);
    base = kHexadecimal;
  }
  unsigned long number = 0;
  const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), number, base);
  if (text.empty() || error != std::errc() || end != text.data() + text.size() || number == 0) {
    return std::nullopt;
  }
  return number;
}

std::optional<unsigned long> HandedOverWindow(const WindowOptions& options) {
  if (!options.window_id && !options.root) {
    return std::nullopt;
  }
  const std::unique_ptr<Display, DisplayCloser> display(XOpenDisplay(nullptr));
  if (!display) {
    const char* name = std::getenv("DISPLAY");
    throw std::runtime_error(name == nullptr || *name == '\0'
                                 ? std::string("a window to draw in needs an X server, and "
                                               "DISPLAY is not set")
                                 : std::string("the X server \"") + name +
                                       "\" is not there or refused adcrawl");
  }
  // An explicit number wins over the root option, which takes XSCREENSAVER_WINDOW if set and else
  // the default root.
  std::optional<unsigned long> window = options.window_id;
  std::string named_by = "-window-id";
  if (!window) {
    const char* given = std::getenv("XSCREENSAVER_WINDOW");
    if (given == nullptr || *given == '\0') {
      return DefaultRootWindow(display.get());
    }
    window = ReadWindowNumber(given);
    if (!window) {
      throw std::runtime_error(std::string("XSCREENSAVER_WINDOW is not an X window number: \"") +
                               given + "\"");
    }
    named_by = "XSCREENSAVER_WINDOW";
  }
  if (!WindowExists(display.get(), *window)) {
    throw std::runtime_error("there is no X window " + Hexadecimal(*window) + ", which " +
                             named_by + " names");
  }
  return window;
}

void ListenToHandedOverWindow(SDL_Window* window) {
  SDL_SysWMinfo info;
  // SDL checks this version before it fills in the rest, so it must be set first.
  SDL_VERSION(&info.version);
  if (SDL_GetWindowWMInfo(window, &info) == SDL_TRUE && info.subsystem == SDL_SYSWM_X11) {
    XWindowAttributes attributes;
    if (XGetWindowAttributes(info.info.x11.display, info.info.x11.window, &attributes) != 0) {
      // XSelectInput replaces this client's whole mask, so the events already selected are added
      // back.
      XSelectInput(info.info.x11.display, info.info.x11.window,
                   attributes.your_event_mask | StructureNotifyMask | ExposureMask);
    }
  }
}

}  // namespace adcrawl::window
