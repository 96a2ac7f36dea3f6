#include "hosts/window/window_presenter.h"

#include <algorithm>
#include <cstring>
#include <stdexcept>
#include <string>

#include "hosts/export/crawl_icon.h"
#include "hosts/window/screensaver_window.h"
#include "hosts/window/wayland_display.h"
#include "hosts/window/x11_display.h"
#include "platform/colour_levels.h"

namespace adcrawl::window {
namespace {

constexpr char kTitle[] = "adcrawl";
constexpr PixelSize kFallbackUsable{1280, 960};
constexpr PixelSize kWaylandDesktopRoom{40, 80};
constexpr int kScalerBytesPerPixel = 4;
constexpr Uint32 kScalerFormat = SDL_PIXELFORMAT_XRGB8888;
constexpr int kIconSize = 64;
constexpr int kFewestBitsAPixel = 15;

[[noreturn]] void Fail(const std::string& what) {
  throw std::runtime_error(what + ": " + SDL_GetError());
}

SDL_Rect UsableBounds() {
  SDL_Rect bounds;
  if (SDL_GetDisplayUsableBounds(0, &bounds) != 0) {
    return {0, 0, kFallbackUsable.width, kFallbackUsable.height};
  }
  // A Wayland compositor tells no client where its panels lie, nor how large
  // the window's decorations come: room is kept for both.
  if (std::strcmp(SDL_GetCurrentVideoDriver(), "wayland") == 0) {
    bounds.w -= kWaylandDesktopRoom.width;
    bounds.h -= kWaylandDesktopRoom.height;
  }
  return bounds;
}

PixelSize UsableDisplaySize() {
  const SDL_Rect bounds = UsableBounds();
  return {bounds.w, bounds.h};
}

// The place a window of the default size takes when it leaves fullscreen
// having started in it: the middle of the usable part of the display.
SDL_Rect DefaultWindowPlace() {
  const SDL_Rect usable = UsableBounds();
  const PixelSize size = DefaultWindowSize({usable.w, usable.h});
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

// A fullscreen window starts as large as the screen: with no window manager to
// make it fullscreen, as on a screen that starts adcrawl alone, it still covers it.
PixelSize FirstWindowSize(bool fullscreen) {
  SDL_Rect bounds;
  if (fullscreen && SDL_GetDisplayBounds(0, &bounds) == 0) {
    return {bounds.w, bounds.h};
  }
  return DefaultWindowSize(UsableDisplaySize());
}

// The scaler blends each byte of a pixel alike, so it can write any format with
// four 8-bit channels.
bool TakesScalerPixels(const SDL_PixelFormat& format) {
  const auto whole_byte = [](Uint32 mask, Uint8 shift) {
    return shift % 8 == 0 && mask == Uint32{0xFF} << shift;
  };
  return format.BytesPerPixel == kScalerBytesPerPixel && whole_byte(format.Rmask, format.Rshift) &&
         whole_byte(format.Gmask, format.Gshift) && whole_byte(format.Bmask, format.Bshift);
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
  icon::CrawlIcon icon = icon::DrawCrawlIcon(kIconSize);
  SDL_Surface* surface = SDL_CreateRGBSurfaceWithFormatFrom(
      icon.rgba.data(), icon.size, icon.size, 32, icon.size * 4, SDL_PIXELFORMAT_RGBA32);
  if (surface != nullptr) {
    SDL_SetWindowIcon(window, surface);  // which keeps a copy
    SDL_FreeSurface(surface);
  }
}

}  // namespace

WindowPresenter::WindowPresenter(bool fullscreen, std::optional<unsigned long> handed_over)
    : windowed_(DefaultWindowPlace()) {
  // X11's own shared-memory framebuffer costs the least; through OpenGL it
  // would cost more, most of all under a software rasteriser.
  if (std::strcmp(SDL_GetCurrentVideoDriver(), "x11") == 0) {
    SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
  }
  if (handed_over) {
    AdoptWindow(*handed_over);
    return;
  }
  // Hidden until it can be drawn in, so a display it cannot use shows nothing.
  const Uint32 flags = SDL_WINDOW_HIDDEN | SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI |
                       (fullscreen ? Uint32{SDL_WINDOW_FULLSCREEN_DESKTOP} : 0U);
  const PixelSize size = FirstWindowSize(fullscreen);
  OpenWindow(size, flags);
  // SDL's framebuffer knows only some X visuals, and not those of 30 bits a
  // pixel; such displays offer one of 8 bits a channel as well, which the X
  // server blends onto the screen.
  const bool drawable = framebuffer_.Surface(window_.get()) != nullptr;
  if (const std::optional<unsigned long> visual = X11TrueColorVisual(window_.get(), drawable)) {
    SDL_SetHint(SDL_HINT_VIDEO_X11_WINDOW_VISUALID, std::to_string(*visual).c_str());
    OpenWindow(size, flags);
  } else if (!drawable) {
    FailToDraw(window_.get());
  }
  Relayout();
  if (!surface_) {
    FailToDraw(window_.get());
  }
  SDL_FillRect(surface_, nullptr, SDL_MapRGB(surface_->format, 0, 0, 0));
  SetIcon(window_.get());
  WatchX11Window(window_.get());
  send_whole_frames_ = OnXwayland(window_.get());
  SDL_ShowWindow(window_.get());
  if (send_whole_frames_) {
    // A kiosk's window manager sizes the window as it maps it: the first
    // picture is drawn at that size, since its compositor would show one of
    // another size stretched for a while.
    const PixelSize drawn{surface_->w, surface_->h};
    SDL_PumpEvents();
    PixelSize mapped;
    SDL_GetWindowSizeInPixels(window_.get(), &mapped.width, &mapped.height);
    if (mapped != drawn) {
      Relayout();
    }
  }
}

void WindowPresenter::WindowDeleter::operator()(SDL_Window* window) const { DestroyWindow(window); }

void WindowPresenter::OpenWindow(PixelSize size, Uint32 flags) {
  window_.reset(SDL_CreateWindow(kTitle, SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, size.width,
                                 size.height, flags));
  if (!window_) {
    Fail("cannot open a window");
  }
}

// The window stays its owner's: no icon, no showing, no fullscreen.
void WindowPresenter::AdoptWindow(unsigned long handed_over) {
  // SDL takes an X window's number in a pointer.
  window_.reset(SDL_CreateWindowFrom(
      reinterpret_cast<void*>(handed_over)));  // NOLINT(performance-no-int-to-ptr)
  if (!window_) {
    Fail("cannot draw in the window handed over");
  }
  ListenToHandedOverWindow(window_.get());
  Relayout();
  if (!surface_) {
    FailToDraw(window_.get());
  }
  SDL_FillRect(surface_, nullptr, SDL_MapRGB(surface_->format, 0, 0, 0));
  WatchX11Window(window_.get());
  send_whole_frames_ = OnXwayland(window_.get());
}

void WindowPresenter::Show(platform::ScreenPixels pixels, const platform::Palette& palette) {
  if (X11WindowLost()) {
    throw std::runtime_error("lost the display: another program destroyed the window");
  }
  if (WaylandDisplayLost()) {
    throw std::runtime_error(kLostWaylandDisplay);
  }
  if (!scaler_) {
    return;
  }
  const ScreenRows changed = ChangedRows(pixels, palette);
  if (changed.none() && !send_whole_frames_) {
    return;
  }
  if (palette != shown_palette_) {
    MapColours(palette);
  }
  for (int y = 0; y < platform::kScreenHeight; ++y) {
    if (!changed[static_cast<std::size_t>(y)]) {
      continue;
    }
    const std::size_t first = static_cast<std::size_t>(y) * platform::kScreenWidth;
    for (std::size_t offset = first; offset < first + platform::kScreenWidth; ++offset) {
      shown_[offset] = pixels[offset];
      screen_[offset] = colours_[pixels[offset]];
    }
  }
  if (SDL_LockSurface(surface_) != 0) {
    return;
  }
  const PixelRect& picture = layout_.picture;
  if (redraw_whole_) {
    SDL_FillRect(surface_, nullptr, SDL_MapRGB(surface_->format, 0, 0, 0));
  }
  SharpScaler::Rows rows;
  if (staging_.empty()) {
    auto* top_left = static_cast<std::uint8_t*>(surface_->pixels) + picture.y * surface_->pitch +
                     picture.x * kScalerBytesPerPixel;
    rows = scaler_->Scale(screen_.data(), changed, top_left, surface_->pitch);
  } else {
    rows = scaler_->Scale(screen_.data(), changed, staging_.data(),
                          picture.width * kScalerBytesPerPixel);
    ConvertRows(rows);
  }
  SDL_UnlockSurface(surface_);
  if (redraw_whole_ || send_whole_frames_) {
    framebuffer_.Update(window_.get(), nullptr);
    redraw_whole_ = false;
  } else if (rows.last >= rows.first) {
    const SDL_Rect band{picture.x, picture.y + rows.first, picture.width,
                        rows.last - rows.first + 1};
    framebuffer_.Update(window_.get(), &band);
  }
}

void WindowPresenter::Relayout() {
  surface_ = framebuffer_.Surface(window_.get());
  if (!surface_) {
    scaler_.reset();
    return;
  }
  layout_ = LayoutPicture({surface_->w, surface_->h});
  scaler_.emplace(layout_);
  staging_.clear();
  if (!TakesScalerPixels(*surface_->format)) {
    staging_.resize(static_cast<std::size_t>(layout_.picture.width) * layout_.picture.height *
                    kScalerBytesPerPixel);
  }
  redraw_whole_ = true;
}

void WindowPresenter::ToggleFullscreen() {
  SDL_Window* window = window_.get();
  if ((SDL_GetWindowFlags(window) & SDL_WINDOW_FULLSCREEN) == 0) {
    SDL_GetWindowPosition(window, &windowed_.x, &windowed_.y);
    SDL_GetWindowSize(window, &windowed_.w, &windowed_.h);
    SDL_SetWindowFullscreen(window, SDL_WINDOW_FULLSCREEN_DESKTOP);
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
  SDL_Window* window = window_.get();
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

ScreenRows WindowPresenter::ChangedRows(platform::ScreenPixels pixels,
                                        const platform::Palette& palette) const {
  ScreenRows changed;
  if (redraw_whole_ || palette != shown_palette_) {
    return changed.set();
  }
  for (int y = 0; y < platform::kScreenHeight; ++y) {
    const std::size_t offset = static_cast<std::size_t>(y) * platform::kScreenWidth;
    changed[static_cast<std::size_t>(y)] =
        std::memcmp(pixels.data() + offset, shown_.data() + offset, platform::kScreenWidth) != 0;
  }
  return changed;
}

void WindowPresenter::MapColours(const platform::Palette& palette) {
  for (int index = 0; index < platform::kPaletteEntries; ++index) {
    const std::uint8_t red = platform::EightBitLevel(palette[index * 3]);
    const std::uint8_t green = platform::EightBitLevel(palette[index * 3 + 1]);
    const std::uint8_t blue = platform::EightBitLevel(palette[index * 3 + 2]);
    colours_[index] = staging_.empty()
                          ? SDL_MapRGB(surface_->format, red, green, blue)
                          : std::uint32_t{red} << 16 | std::uint32_t{green} << 8 | blue;
  }
  shown_palette_ = palette;
}

void WindowPresenter::ConvertRows(const SharpScaler::Rows& rows) {
  if (rows.last < rows.first) {
    return;
  }
  const PixelRect& picture = layout_.picture;
  const int staging_pitch = picture.width * kScalerBytesPerPixel;
  const int top = picture.y + rows.first;
  auto* target = static_cast<std::uint8_t*>(surface_->pixels) + top * surface_->pitch +
                 picture.x * surface_->format->BytesPerPixel;
  SDL_ConvertPixels(picture.width, rows.last - rows.first + 1, kScalerFormat,
                    staging_.data() + static_cast<std::ptrdiff_t>(rows.first) * staging_pitch,
                    staging_pitch, surface_->format->format, target, surface_->pitch);
}

}  // namespace adcrawl::window
