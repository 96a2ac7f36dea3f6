#pragma once

#include <SDL.h>
#include <SDL_syswm.h>

#include <optional>
#include <string>

#include "hosts/window/picture/picture_layout.h"

struct _XDisplay;

namespace adcrawl::window::x11 {

// What the window host needs from Xlib itself, behind SDL's X11 driver. Every
// function does nothing, or finds nothing, on another driver.

// An X server that goes away ends adcrawl at once with one line of its own,
// "adcrawl: lost the display: ...", and status 1, in place of Xlib's report.
// Xlib's handler is the process's, so this comes before SDL's video starts, and
// covers a server that goes during the start too. So does a request the
// server refuses, which Xlib would report in six lines: one line, status 1.
void CatchLostX11Server();

// Why no X server answered: DISPLAY unset or empty, or the server it names.
// SDL's X11 driver says only "x11 not available".
std::string X11Failure();

// The window is drawn in on a thread of its own: before any other call on Xlib.
void AllowX11Threads();

// From now on, errors that `window` is not there mean that another program
// destroyed it; X11WindowLost() tells whether that happened.
void WatchX11Window(SDL_Window* window);
bool X11WindowLost();

// Destroys the window and waits for the X server, so that errors about a window
// another program destroyed come while they are still taken as such.
void DestroyWindow(SDL_Window* window);

// Maps the window and waits until it is, asking again while a window manager
// that is starting drops the request; SDL_ShowWindow would wait for good.
// False when a stop signal came first, for the crawl to end as it asks; true
// on another driver, where SDL_ShowWindow shows it.
bool MapX11Window(SDL_Window* window);

// A TrueColor visual to open the window with instead of its own, or nothing
// when its own is TrueColor and `drawable` by SDL. SDL picks DirectColor where
// a display offers it, whose colour map screenshots and window managers that
// install it read wrongly: TrueColor of the same depth shows the same pixels.
// For a visual SDL cannot draw in (30 bits a pixel, say), one of 8 bits a channel.
std::optional<unsigned long> X11TrueColorVisual(SDL_Window* window, bool drawable);

// For a handed-over window of a visual SDL cannot draw in (30 bits a pixel): a
// child of ours over all of it, in a visual of 8 bits a channel, or nothing.
// FollowX11Parent, given every window-system message, keeps it the window's size.
std::optional<unsigned long> X11ChildToDrawIn(SDL_Window* window);
void FollowX11Parent(const SDL_SysWMmsg& message);

// A key going down or up as the X server sent it, before SDL translates it.
struct WindowSystemKey {
  unsigned int keycode = 0;
  bool pressed = false;
};
// The key event that SDL's window-system message carries, if it is one.
std::optional<WindowSystemKey> X11KeyOf(const SDL_SysWMmsg& message);

// While SDL's video starts: the window goes on the screen DISPLAY names
// (":0.1"). Keeps a connection open meanwhile, so that the X server, left
// with no client, does not reset under SDL's.
class NamedX11Screen {
 public:
  NamedX11Screen();
  ~NamedX11Screen();
  NamedX11Screen(const NamedX11Screen&) = delete;
  NamedX11Screen& operator=(const NamedX11Screen&) = delete;

 private:
  _XDisplay* display_ = nullptr;
};

// Whether a window manager runs on the window's screen; true on another driver,
// whose windows are always managed.
bool X11WindowManaged(SDL_Window* window);

// Whether a window manager runs that names no work area, as a Wayland
// compositor's for Xwayland names none: it tells nothing of where panels lie.
bool X11WorkAreaUntold(SDL_Window* window);

// The window's size as the X server has it now, and that of the window
// manager's frame round it (the window's own where it has no frame); nothing
// on another driver.
struct X11Placement {
  picture::PixelSize window;
  picture::PixelSize frame;
};
std::optional<X11Placement> X11PlacementOf(SDL_Window* window);

// The window's bits a pixel, or nothing.
std::optional<int> X11Depth(SDL_Window* window);

// Whether the window is on an X server that is Xwayland, which names its
// outputs XWAYLAND0, XWAYLAND1, ...
bool OnXwayland(SDL_Window* window);

}  // namespace adcrawl::window::x11
