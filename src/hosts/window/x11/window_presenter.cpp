#include "hosts/window/x11/window_presenter.h"

#include <algorithm>
#include <cstdint>
#include <stdexcept>
#include <string>
#include <vector>

#include "hosts/window/picture/window_icon.h"
#include "hosts/window/x11/screensaver_window.h"
#include "hosts/window/x11/x11_display.h"

namespace adcrawl::window::x11 {
namespace {

constexpr char kTitle[] = "adcrawl";
constexpr picture::PixelSize kFallbackUsable{1280, 960};
constexpr int kFewestBitsAPixel = 15;

[[noreturn]] void Fail(const std::string& what) {
  throw std::runtime_error(what + ": " + SDL_GetError());
}

SDL_Rect UsableBounds() {
  SDL_Rect bounds;
  if (SDL_GetDisplayUsableBounds(0, &bounds) != 0) {
    return {0, 0, kFallbackUsable.width, kFallbackUsable.height};
  }
  return bounds;
}

picture::PixelSize UsableDisplaySize() {
  const SDL_Rect bounds = UsableBounds();
  return {bounds.w, bounds.h};
}

// The default window's place, and the one it takes when it leaves fullscreen
// having started in it: the middle of the usable part of the display. Where
// the window manager tells no work area, it keeps room for a panel and a
// title bar, as the Wayland window does.
SDL_Rect DefaultWindowPlace(bool work_area_untold) {
  const SDL_Rect usable = UsableBounds();
  const picture::PixelSize size = work_area_untold
                                      ? picture::DesktopWindowSize({usable.w, usable.h})
                                      : picture::DefaultWindowSize({usable.w, usable.h});
  return {usable.x + (usable.w - size.width) / 2, usable.y + (usable.h - size.height) / 2,
          size.width, size.height};
}

struct Borders {
  int top = 0;
  int left = 0;
  int bottom = 0;
  int right = 0;
};

// `place`, the window's inside, moved and shrunk as little as it takes for
// the window and the window manager's frame round it to lie on the usable part
// of the display.
SDL_Rect OnScreen(SDL_Rect place, const Borders& frame) {
  const SDL_Rect usable = UsableBounds();
  place.w = std::max(1, std::min(place.w, usable.w - frame.left - frame.right));
  place.h = std::max(1, std::min(place.h, usable.h - frame.top - frame.bottom));
  place.x =
      std::clamp(place.x, usable.x + frame.left,
                 std::max(usable.x + frame.left, usable.x + usable.w - frame.right - place.w));
  place.y =
      std::clamp(place.y, usable.y + frame.top,
                 std::max(usable.y + frame.top, usable.y + usable.h - frame.bottom - place.h));
  return place;
}

constexpr Uint64 kReturnMilliseconds = 2000;

// Whether the frame is round the window: not while the window manager is
// still to give it the window's new size.
bool Framed(const X11Placement& placement) {
  return placement.frame.width >= placement.window.width &&
         placement.frame.height >= placement.window.height;
}

// A fullscreen window starts as large as the screen: with no window manager to
// make it fullscreen, as on a screen that starts adcrawl alone, it still covers it.
picture::PixelSize FirstWindowSize(bool fullscreen) {
  SDL_Rect bounds;
  if (fullscreen && SDL_GetDisplayBounds(0, &bounds) == 0) {
    return {bounds.w, bounds.h};
  }
  return picture::DefaultWindowSize(UsableDisplaySize());
}

[[noreturn]] void FailToDraw(SDL_Window* window) {
  const std::optional<int> depth = X11Depth(window);
  if (depth && *depth < kFewestBitsAPixel) {
    throw std::runtime_error("cannot draw on this display: it has " + std::to_string(*depth) +
                             " bits a pixel, and adcrawl needs " +
                             std::to_string(kFewestBitsAPixel) + " or more");
  }
  Fail("cannot draw in the window");
}

void SetIcon(SDL_Window* window) {
  const picture::WindowIcon icon = picture::BuiltInIcon();
  // SDL takes the pixels as writable, though it only copies them.
  std::vector<std::uint8_t> rgba(icon.rgba.begin(), icon.rgba.end());
  SDL_Surface* surface = SDL_CreateRGBSurfaceWithFormatFrom(rgba.data(), icon.size, icon.size, 32,
                                                            icon.size * 4, SDL_PIXELFORMAT_RGBA32);
  if (surface != nullptr) {
    SDL_SetWindowIcon(window, surface);  // which keeps a copy
    SDL_FreeSurface(surface);
  }
}

}  // namespace

std::mutex& SdlWindowState() {
  static std::mutex window_state;
  return window_state;
}

WindowPresenter::WindowPresenter(bool on_x11, const WindowRequest& request, FrameLog* log)
    : log_(log), windowed_(DefaultWindowPlace(false)) {
  // X11's own shared-memory framebuffer costs the least; through OpenGL it
  // would cost more, most of all under a software rasteriser.
  if (on_x11) {
    SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
  }
  if (request.handed_over) {
    AdoptWindow(*request.handed_over);
    return;
  }
  // Hidden until it can be drawn in, so a display it cannot use shows nothing.
  const Uint32 flags = SDL_WINDOW_HIDDEN | SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI |
                       (request.fullscreen ? Uint32{SDL_WINDOW_FULLSCREEN_DESKTOP} : 0U);
  picture::PixelSize size = FirstWindowSize(request.fullscreen);
  OpenWindow(size, flags);
  work_area_untold_ = X11WorkAreaUntold(window_.get());
  windowed_ = DefaultWindowPlace(work_area_untold_);
  if (!request.fullscreen && size != picture::PixelSize{windowed_.w, windowed_.h}) {
    // Opened anew at its size, which a window manager takes with the place asked for.
    size = {windowed_.w, windowed_.h};
    OpenWindow(size, flags);
  }
  // SDL's framebuffer knows only some X visuals, and not those of 30 bits a
  // pixel; such displays offer one of 8 bits a channel as well, which the X
  // server blends onto the screen.
  const bool drawable = SDL_GetWindowSurface(window_.get()) != nullptr;
  if (const std::optional<unsigned long> visual = X11TrueColorVisual(window_.get(), drawable)) {
    SDL_SetHint(SDL_HINT_VIDEO_X11_WINDOW_VISUALID, std::to_string(*visual).c_str());
    OpenWindow(size, flags);
  } else if (!drawable) {
    FailToDraw(window_.get());
  }
  Relayout();
  SDL_Surface* surface = drawer_.Surface();
  if (!surface) {
    FailToDraw(window_.get());
  }
  SDL_FillRect(surface, nullptr, SDL_MapRGB(surface->format, 0, 0, 0));
  SetIcon(window_.get());
  WatchX11Window(window_.get());
  send_whole_frames_ = OnXwayland(window_.get());
  if (!request.fullscreen && X11WindowManaged(window_.get())) {
    AwaitPlacement();
  }
  if (!MapX11Window(window_.get())) {
    return;  // ended by a signal before it could be shown
  }
  NoteMapped();
  SDL_ShowWindow(window_.get());
  if (send_whole_frames_) {
    // A kiosk's window manager sizes the window as it maps it: the first
    // picture is drawn at that size, since its compositor would show one of
    // another size stretched for a while.
    const picture::PixelSize drawn{surface->w, surface->h};
    SDL_PumpEvents();
    picture::PixelSize mapped;
    SDL_GetWindowSizeInPixels(window_.get(), &mapped.width, &mapped.height);
    if (mapped != drawn) {
      Relayout();
    }
  }
}

void WindowPresenter::WindowDeleter::operator()(SDL_Window* window) const { DestroyWindow(window); }

void WindowPresenter::OpenWindow(picture::PixelSize size, Uint32 flags) {
  window_.reset(SDL_CreateWindow(kTitle, SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, size.width,
                                 size.height, flags));
  if (!window_) {
    Fail("cannot open a window");
  }
}

// The window stays its owner's: no icon, no showing, no fullscreen.
void WindowPresenter::AdoptWindow(unsigned long handed_over) {
  DrawIn(handed_over);
  const std::optional<int> depth = X11Depth(window_.get());
  if (depth && *depth < kFewestBitsAPixel) {
    FailToDraw(window_.get());
  }
  if (!drawer_.Surface()) {
    // SDL cannot draw in the window's visual; in a child window of another it can.
    if (const std::optional<unsigned long> child = X11ChildToDrawIn(window_.get())) {
      DrawIn(*child);
    }
  }
  SDL_Surface* surface = drawer_.Surface();
  if (!surface) {
    FailToDraw(window_.get());
  }
  SDL_FillRect(surface, nullptr, SDL_MapRGB(surface->format, 0, 0, 0));
  WatchX11Window(window_.get());
  send_whole_frames_ = OnXwayland(window_.get());
}

void WindowPresenter::DrawIn(unsigned long x11_window) {
  // SDL takes an X window's number in a pointer.
  window_.reset(SDL_CreateWindowFrom(
      reinterpret_cast<void*>(x11_window)));  // NOLINT(performance-no-int-to-ptr)
  if (!window_) {
    Fail("cannot draw in the window handed over");
  }
  ListenToHandedOverWindow(window_.get());
  Relayout();
}

void WindowPresenter::Show(const platform::Frame& frame, std::uint64_t made) {
  if (X11WindowLost()) {
    throw std::runtime_error("lost the display: another program destroyed the window");
  }
  const platform::ScreenPixels pixels = frame.pixels;
  const platform::Palette& palette = *frame.palette;
  {
    const std::lock_guard<std::mutex> hold(SdlWindowState());
    const SDL_Surface* surface = drawer_.Surface();
    picture::PixelSize size;
    SDL_GetWindowSizeInPixels(window_.get(), &size.width, &size.height);
    if (!surface || size != picture::PixelSize{surface->w, surface->h}) {
      Refit();
    }
    // A resize back to the size drawn for leaves the size alike, and SDL's
    // surface gone all the same.
    if (!DrawAndSend(pixels, palette)) {
      Refit();
      DrawAndSend(pixels, palette);
    }
  }
  if (log_ != nullptr) {
    log_->Record(frame.retrace, made);
  }
}

bool WindowPresenter::DrawAndSend(platform::ScreenPixels pixels, const platform::Palette& palette) {
  const SDL_Rect drawn = drawer_.Draw(pixels, palette);
  if (send_whole_frames_ && drawer_.Surface()) {
    return SDL_UpdateWindowSurface(window_.get()) == 0;
  }
  return drawn.w <= 0 || SDL_UpdateWindowSurfaceRects(window_.get(), &drawn, 1) == 0;
}

void WindowPresenter::Relayout() {
  const std::lock_guard<std::mutex> hold(SdlWindowState());
  Refit();
}

void WindowPresenter::Refit() { drawer_.Fit(SDL_GetWindowSurface(window_.get())); }

void WindowPresenter::ToggleFullscreen() {
  const std::lock_guard<std::mutex> hold(SdlWindowState());
  if (kiosk_) {
    return;  // as a Wayland kiosk keeps its windows fullscreen
  }
  SDL_Window* window = window_.get();
  const bool fullscreen = (SDL_GetWindowFlags(window) & SDL_WINDOW_FULLSCREEN) != 0;
  // With no window manager to make it fullscreen SDL would only take it to
  // be, and lay the picture out for the screen: the window covers the screen itself.
  if (covering_ || (!fullscreen && !X11WindowManaged(window))) {
    if (covering_) {
      Place(windowed_);
    } else {
      SDL_GetWindowPosition(window, &windowed_.x, &windowed_.y);
      SDL_GetWindowSize(window, &windowed_.w, &windowed_.h);
      SDL_Rect screen;
      if (SDL_GetDisplayBounds(SDL_GetWindowDisplayIndex(window), &screen) == 0) {
        Place(screen);
      }
    }
    covering_ = !covering_;
    return;
  }
  if (!fullscreen) {
    SDL_GetWindowPosition(window, &windowed_.x, &windowed_.y);
    SDL_GetWindowSize(window, &windowed_.w, &windowed_.h);
    SDL_SetWindowFullscreen(window, SDL_WINDOW_FULLSCREEN_DESKTOP);
    return;
  }
  if (work_area_untold_) {
    MapAnew();
    return;
  }
  SDL_SetWindowFullscreen(window, 0);
  // A window manager gives back the size the window had when it was mapped,
  // the screen's for one that started in fullscreen; without one, the window
  // keeps the screen's. The place it had before is asked for after that, and
  // again once the frame the window manager puts back round it is known.
  returning_until_ = SDL_GetTicks64() + kReturnMilliseconds;
  Place(OnScreen(windowed_, {}));
}

void WindowPresenter::KeepOnScreen() {
  const std::lock_guard<std::mutex> hold(SdlWindowState());
  SDL_Window* window = window_.get();
  if (placing_) {
    NotePlacement();
  }
  Borders frame;
  if (SDL_GetTicks64() > returning_until_ ||
      (SDL_GetWindowFlags(window) & SDL_WINDOW_FULLSCREEN) != 0 ||
      SDL_GetWindowBordersSize(window, &frame.top, &frame.left, &frame.bottom, &frame.right) != 0 ||
      frame.top + frame.left + frame.bottom + frame.right == 0) {
    return;
  }
  returning_until_ = 0;
  Place(OnScreen(windowed_, frame));
}

void WindowPresenter::Place(const SDL_Rect& place) {
  SDL_Window* window = window_.get();
  SDL_Rect now;
  SDL_GetWindowPosition(window, &now.x, &now.y);
  SDL_GetWindowSize(window, &now.w, &now.h);
  if (now.w != place.w || now.h != place.h) {
    SDL_SetWindowSize(window, place.w, place.h);
  }
  if (now.x != place.x || now.y != place.y) {
    SDL_SetWindowPosition(window, place.x, place.y);
  }
}

// Mapped, the window is in the window manager's frame, still at the size asked for.
void WindowPresenter::NoteMapped() {
  const std::optional<X11Placement> placement = X11PlacementOf(window_.get());
  if (placing_ && placement && placement->window == asked_) {
    NoteFrameRoom(*placement);
  }
}

void WindowPresenter::NoteFrameRoom(const X11Placement& placement) {
  if (Framed(placement)) {
    frame_room_ = {placement.frame.width - placement.window.width,
                   placement.frame.height - placement.window.height};
  }
}

void WindowPresenter::AwaitPlacement() {
  SDL_GetWindowSize(window_.get(), &asked_.width, &asked_.height);
  placing_ = true;
}

// A kiosk's window manager makes each window it maps as large as the output,
// frame and all, whatever size the window asked for: there is no room beside
// it. There the window is fullscreen, with no frame, as the Wayland window is
// in a kiosk, and stays so.
void WindowPresenter::NotePlacement() {
  SDL_Window* window = window_.get();
  if ((SDL_GetWindowFlags(window) & (SDL_WINDOW_FULLSCREEN | SDL_WINDOW_MAXIMIZED)) != 0) {
    placing_ = false;  // placed as asked by the person at the screen
    return;
  }
  // The size the X server has now, not an event's, which may come from before.
  const std::optional<X11Placement> placement = X11PlacementOf(window);
  if (!placement) {
    return;
  }
  const bool framed = Framed(*placement);
  if (placement->window == asked_) {
    NoteFrameRoom(*placement);
    return;
  }
  // A window manager may give the frame its new size a while after the
  // window: the room the frame took round the window at the size asked for
  // tells it.
  if (!frame_room_ && !framed) {
    return;
  }
  const picture::PixelSize room =
      frame_room_.value_or(picture::PixelSize{placement->frame.width - placement->window.width,
                                              placement->frame.height - placement->window.height});
  placing_ = false;
  SDL_Rect screen;
  if (SDL_GetDisplayBounds(SDL_GetWindowDisplayIndex(window), &screen) == 0 &&
      placement->window.width + room.width >= screen.w &&
      placement->window.height + room.height >= screen.h) {
    kiosk_ = true;
    SDL_SetWindowFullscreen(window, SDL_WINDOW_FULLSCREEN_DESKTOP);
  }
}

// A window manager that tells no work area may be a kiosk's, which shows a
// window that leaves fullscreen in a frame round the screen's size, cut off:
// the window is mapped anew, out of fullscreen, for the window manager to
// place it as it places any window it maps.
void WindowPresenter::MapAnew() {
  SDL_Window* window = window_.get();
  SDL_HideWindow(window);
  SDL_SetWindowFullscreen(window, 0);
  Place(windowed_);
  AwaitPlacement();
  if (MapX11Window(window)) {
    NoteMapped();
    SDL_ShowWindow(window);
  }
}

}  // namespace adcrawl::window::x11
