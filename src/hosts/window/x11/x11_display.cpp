/*
 * Asks the X server directly about windows that SDL has opened, and changes what SDL offers no
 * call for. Most functions start from an SDL window, take its display connection and window id
 * through one helper, and give a neutral answer when there is none. Failures take another path:
 * Xlib calls the two handlers here, which either end the process or set a flag that is polled
 * later. The handlers take no argument of ours, so the watched window, the flag and the output
 * descriptor live in file-wide variables. A second pair of variables ties one parent window to the
 * child that covers it, so only the latest such pair is followed.
 */
#include "hosts/window/x11/x11_display.h"

#include <SDL_syswm.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <fcntl.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>
#include <thread>

#include "hosts/common/printable_text.h"
#include "hosts/window/stop_signals.h"

namespace adcrawl::window::x11 {
namespace {

constexpr int kChannelBits = 8;
constexpr unsigned long kChannelMask = 0xFF;
constexpr int kDepthWithoutAlpha = 24;
constexpr auto kMapCheck = std::chrono::milliseconds(10);
// With a check each 10 ms, 20 checks put 200 ms between two map requests.
constexpr int kChecksAMapRequest = 20;

// Standard error until CatchLostX11Server puts a private copy here.
int lost_line_fd = STDERR_FILENO;
::Window watched_window = 0;
::Window followed_parent = 0;  // the handed-over window a child of ours covers
::Window follower = 0;
// Atomic, since Xlib calls the handler on whichever thread is reading from the connection, while
// another may ask X11WindowLost.
std::atomic<bool> window_lost{false};

extern "C" int LostServer(Display* /*display*/) {
  // Xlib cannot go on after this and would end the process itself.
  constexpr char kLine[] = "adcrawl: lost the display: the connection to the X server ended\n";
  // A plain write and _Exit run no exit handlers or static destructors, which could call Xlib
  // again on the dead connection. The length leaves out the terminating zero.
  [[maybe_unused]] const auto written = write(lost_line_fd, kLine, sizeof kLine - 1);
  std::_Exit(EXIT_FAILURE);
}

// X errors arrive later than the requests that caused them, so this judges by the window the error
// names and not by the call in progress. An error on the watched window is survived; one on
// anything else ends the process.
extern "C" int NoteError(Display* display, XErrorEvent* error) {
  if (watched_window != 0 && error->resourceid == watched_window) {
    // Only these tell that the window is gone. Another error on it, as SDL's
    // focus request while a window manager that is starting holds it
    // unmapped, leaves the window as it was.
    if (error->error_code == BadWindow || error->error_code == BadDrawable) {
      window_lost = true;
    }
    // Returning lets Xlib carry on; it ignores the value.
    return 0;
  }
  // Xlib would print six lines of its own and end the process; this is the line.
  constexpr int kTextBytes = 160;
  char text[kTextBytes] = "";
  XGetErrorText(display, error->error_code, text, sizeof text);
  const std::string line =
      "adcrawl: the X server refused adcrawl's request " + std::to_string(error->request_code) +
      "." + std::to_string(error->minor_code) + ": " + hosts::PrintableText(text) + "\n";
  [[maybe_unused]] const auto written = write(lost_line_fd, line.data(), line.size());
  std::_Exit(EXIT_FAILURE);
}

struct X11Window {
  Display* display = nullptr;
  ::Window window = 0;
};

std::optional<X11Window> X11Of(SDL_Window* window) {
  SDL_SysWMinfo info;
  // SDL compares this version with its own before it fills the structure, so it must be set first.
  SDL_VERSION(&info.version);
  if (SDL_GetWindowWMInfo(window, &info) != SDL_TRUE || info.subsystem != SDL_SYSWM_X11) {
    return std::nullopt;
  }
  return X11Window{info.info.x11.display, info.info.x11.window};
}

// True for eight adjacent bits that start on a byte boundary: 0xFF0000 matches at shift 16, while
// a ten-bit mask such as 0x3FF00000 matches at none.
bool IsEightBitChannel(unsigned long mask) {
  for (int shift = 0; shift < static_cast<int>(sizeof mask) * kChannelBits; shift += kChannelBits) {
    if (mask == kChannelMask << shift) {
      return true;
    }
  }
  return false;
}

struct XFreeDeleter {
  void operator()(XVisualInfo* visuals) const { XFree(visuals); }
};

// Whether the root window has the property, with any value.
bool RootHas(Display* display, ::Window root, const char* name) {
  const Atom property = XInternAtom(display, name, False);
  Atom type = None;
  int format = 0;
  unsigned long items = 0;
  unsigned long left = 0;
  unsigned char* data = nullptr;
  // A missing property also yields Success, with no items, so the count decides. One unit of data
  // is enough to learn that.
  const bool has = XGetWindowProperty(display, root, property, 0, 1, False, AnyPropertyType, &type,
                                      &format, &items, &left, &data) == Success &&
                   items > 0;
  // Xlib may allocate a buffer even for an empty property, so it is freed whatever the answer.
  if (data != nullptr) {
    XFree(data);
  }
  return has;
}

}  // namespace

std::string X11Failure() {
  const char* name = std::getenv("DISPLAY");
  if (name == nullptr) {
    return "DISPLAY is not set";
  }
  if (*name == '\0') {
    return "DISPLAY is empty";
  }
  return "the X server \"" + hosts::PrintableText(name) + "\" is not there or refused adcrawl";
}

void CatchLostX11Server() {
  // A copy of standard error: the server may go while SDL's start quiets it.
  const int copy = fcntl(STDERR_FILENO, F_DUPFD_CLOEXEC, STDERR_FILENO + 1);
  if (copy >= 0) {
    lost_line_fd = copy;
  }
  XSetIOErrorHandler(LostServer);
  XSetErrorHandler(NoteError);
}

void AllowX11Threads() { XInitThreads(); }

void WatchX11Window(SDL_Window* window) {
  const std::optional<X11Window> x11 = X11Of(window);
  if (!x11) {
    return;
  }
  // Set again, in case another handler has taken its place since the start.
  XSetErrorHandler(NoteError);
  watched_window = x11->window;
  window_lost = false;
}

bool X11WindowLost() { return window_lost; }

void DestroyWindow(SDL_Window* window) {
  // Read before the window goes, because SDL cannot look it up afterwards. The connection outlives
  // the window, so it can still be synced.
  const std::optional<X11Window> x11 = X11Of(window);
  SDL_DestroyWindow(window);
  if (x11) {
    XSync(x11->display, False);
  }
}

bool MapX11Window(SDL_Window* window) {
  const std::optional<X11Window> x11 = X11Of(window);
  if (!x11) {
    return true;
  }
  for (int check = 0; !StopRequested(); ++check) {
    NoteProgress();
    XWindowAttributes attributes;
    // A failed query also ends the wait: a window that is gone would never become mapped.
    if (XGetWindowAttributes(x11->display, x11->window, &attributes) == 0 ||
        attributes.map_state != IsUnmapped) {
      return true;
    }
    // Checks 0, 20, 40 and so on send a request; the rounds between only look.
    if (check % kChecksAMapRequest == 0) {
      XMapRaised(x11->display, x11->window);
      XFlush(x11->display);
    }
    std::this_thread::sleep_for(kMapCheck);
  }
  return false;
}

std::optional<unsigned long> X11TrueColorVisual(SDL_Window* window, bool drawable) {
  const std::optional<X11Window> x11 = X11Of(window);
  XWindowAttributes attributes;
  if (!x11 || XGetWindowAttributes(x11->display, x11->window, &attributes) == 0) {
    return std::nullopt;
  }
  // With a drawable window the search below wants the same depth; otherwise it wants 8-bit
  // channels at whatever depth.
  if (drawable && attributes.visual->c_class == TrueColor) {
    return std::nullopt;
  }
  XVisualInfo wanted{};
  wanted.screen = XScreenNumberOfScreen(attributes.screen);
  wanted.c_class = TrueColor;
  int count = 0;
  // Null when nothing matches; the count is then 0 and the loop is skipped.
  const std::unique_ptr<XVisualInfo, XFreeDeleter> visuals(
      XGetVisualInfo(x11->display, VisualScreenMask | VisualClassMask, &wanted, &count));
  std::optional<unsigned long> found;
  int found_depth = 0;
  for (int index = 0; index < count; ++index) {
    const XVisualInfo& visual = visuals.get()[index];
    if (drawable) {
      if (visual.depth == attributes.depth) {
        return visual.visualid;
      }
      continue;
    }
    // Better 24 bits a pixel than a compositor's 32, whose alpha costs blending.
    const bool better = found_depth == 0 ||
                        (visual.depth == kDepthWithoutAlpha && found_depth != kDepthWithoutAlpha);
    if (better && IsEightBitChannel(visual.red_mask) && IsEightBitChannel(visual.green_mask) &&
        IsEightBitChannel(visual.blue_mask)) {
      found = visual.visualid;
      found_depth = visual.depth;
    }
  }
  return found;
}

std::optional<unsigned long> X11ChildToDrawIn(SDL_Window* window) {
  const std::optional<X11Window> x11 = X11Of(window);
  const std::optional<unsigned long> visual_id = X11TrueColorVisual(window, false);
  XWindowAttributes attributes;
  if (!x11 || !visual_id || XGetWindowAttributes(x11->display, x11->window, &attributes) == 0) {
    return std::nullopt;
  }
  XVisualInfo wanted{};
  // Looked up again by id, as creating a window needs the visual's structure and depth.
  wanted.visualid = *visual_id;
  int count = 0;
  const std::unique_ptr<XVisualInfo, XFreeDeleter> visuals(
      XGetVisualInfo(x11->display, VisualIDMask, &wanted, &count));
  if (count < 1) {
    return std::nullopt;
  }
  const XVisualInfo& visual = *visuals;
  // A visual other than the parent's needs a colour map and a border of its own.
  XSetWindowAttributes set{};
  set.colormap = XCreateColormap(x11->display, x11->window, visual.visual, AllocNone);
  set.border_pixel = 0;
  set.background_pixel = 0;
  const ::Window child =
      XCreateWindow(x11->display, x11->window, 0, 0, static_cast<unsigned int>(attributes.width),
                    static_cast<unsigned int>(attributes.height), 0, visual.depth, InputOutput,
                    visual.visual, CWColormap | CWBorderPixel | CWBackPixel, &set);
  // XSelectInput replaces this client's whole mask, so the events already selected are passed
  // along with the new one.
  XSelectInput(x11->display, x11->window, attributes.your_event_mask | StructureNotifyMask);
  XMapWindow(x11->display, child);
  XSync(x11->display, False);
  followed_parent = x11->window;
  follower = child;
  return child;
}

void FollowX11Parent(const SDL_SysWMmsg& message) {
  if (message.subsystem != SDL_SYSWM_X11 || followed_parent == 0) {
    return;
  }
  const XEvent& event = message.msg.x11.event;
  // Only the size is passed on: the child sits at 0, 0 inside its parent and moves with it.
  if (event.type == ConfigureNotify && event.xconfigure.window == followed_parent) {
    XResizeWindow(event.xconfigure.display, follower,
                  static_cast<unsigned int>(event.xconfigure.width),
                  static_cast<unsigned int>(event.xconfigure.height));
  }
}

std::optional<WindowSystemKey> X11KeyOf(const SDL_SysWMmsg& message) {
  if (message.subsystem != SDL_SYSWM_X11) {
    return std::nullopt;
  }
  const XEvent& event = message.msg.x11.event;
  if (event.type != KeyPress && event.type != KeyRelease) {
    return std::nullopt;
  }
  return WindowSystemKey{event.xkey.keycode, event.type == KeyPress};
}

NamedX11Screen::NamedX11Screen() {
  const char* name = std::getenv("DISPLAY");
  if (name == nullptr || *name == '\0') {
    return;
  }
  display_ = XOpenDisplay(nullptr);
  // SDL counts the screens of a server of several as displays that overlap
  // at 0, 0, and opens every window on the first; told to leave RandR alone,
  // it takes the named screen alone.
  if (display_ != nullptr && ScreenCount(display_) > 1) {
    SDL_SetHint(SDL_HINT_VIDEO_X11_XRANDR, "0");
  }
}

NamedX11Screen::~NamedX11Screen() {
  if (display_ != nullptr) {
    XCloseDisplay(display_);
  }
}

bool X11WindowManaged(SDL_Window* window) {
  const std::optional<X11Window> x11 = X11Of(window);
  XWindowAttributes attributes;
  if (!x11 || XGetWindowAttributes(x11->display, x11->window, &attributes) == 0) {
    // Unknown counts as managed, whereas X11WorkAreaUntold answers false in the same case.
    return true;
  }
  // A window manager of today names its own window on the root.
  return RootHas(x11->display, attributes.root, "_NET_SUPPORTING_WM_CHECK");
}

bool X11WorkAreaUntold(SDL_Window* window) {
  const std::optional<X11Window> x11 = X11Of(window);
  XWindowAttributes attributes;
  if (!x11 || XGetWindowAttributes(x11->display, x11->window, &attributes) == 0) {
    return false;
  }
  return RootHas(x11->display, attributes.root, "_NET_SUPPORTING_WM_CHECK") &&
         !RootHas(x11->display, attributes.root, "_NET_WORKAREA");
}

std::optional<X11Placement> X11PlacementOf(SDL_Window* window) {
  const std::optional<X11Window> x11 = X11Of(window);
  XWindowAttributes attributes;
  if (!x11 || XGetWindowAttributes(x11->display, x11->window, &attributes) == 0) {
    return std::nullopt;
  }
  X11Placement placement{{attributes.width, attributes.height}, {}};
  // The frame is the window's ancestor that is a child of the root.
  ::Window outermost = x11->window;
  // Climbs one parent at a time. A window in a frame ends at the frame; one directly on the root
  // stops in the first round and counts as its own frame.
  for (;;) {
    ::Window root = 0;
    ::Window parent = 0;
    ::Window* children = nullptr;
    unsigned int count = 0;
    // Fails when a window on the way up vanishes during the climb.
    if (XQueryTree(x11->display, outermost, &root, &parent, &children, &count) == 0) {
      return std::nullopt;
    }
    if (children != nullptr) {
      XFree(children);
    }
    if (parent == root || parent == 0) {
      break;
    }
    outermost = parent;
  }
  XWindowAttributes frame;
  if (XGetWindowAttributes(x11->display, outermost, &frame) == 0) {
    return std::nullopt;
  }
  placement.frame = {frame.width, frame.height};
  return placement;
}

std::optional<int> X11Depth(SDL_Window* window) {
  const std::optional<X11Window> x11 = X11Of(window);
  XWindowAttributes attributes;
  if (!x11 || XGetWindowAttributes(x11->display, x11->window, &attributes) == 0) {
    return std::nullopt;
  }
  // The depth counts the bits that carry colour: 24 even where a pixel takes 32 in memory.
  return attributes.depth;
}

bool OnXwayland(SDL_Window* window) {
  constexpr char kOutputName[] = "XWAYLAND";
  const char* name = SDL_GetDisplayName(SDL_GetWindowDisplayIndex(window));
  return X11Of(window) && name != nullptr &&
         std::strncmp(name, kOutputName, sizeof kOutputName - 1) == 0;
}

}  // namespace adcrawl::window::x11
