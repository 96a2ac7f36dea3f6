#include "hosts/window/window_presenter.h"

#include <algorithm>
#include <cstring>
#include <stdexcept>
#include <string>

#include "platform/colour_levels.h"

namespace adcrawl::window {
namespace {

constexpr char kTitle[] = "adcrawl";
constexpr PixelSize kFallbackUsable{1280, 960};
constexpr int kBytesPerPixel = 4;

[[noreturn]] void Fail(const char* what) {
  throw std::runtime_error(std::string(what) + ": " + SDL_GetError());
}

PixelSize UsableDisplaySize() {
  SDL_Rect bounds;
  if (SDL_GetDisplayUsableBounds(0, &bounds) != 0) {
    return kFallbackUsable;
  }
  return {bounds.w, bounds.h};
}

}  // namespace

WindowPresenter::WindowPresenter() {
  // X11's own shared-memory framebuffer costs the least; through OpenGL it
  // would cost more, most of all under a software rasteriser.
  if (std::strcmp(SDL_GetCurrentVideoDriver(), "x11") == 0) {
    SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
  }
  const PixelSize size = DefaultWindowSize(UsableDisplaySize());
  window_.reset(SDL_CreateWindow(kTitle, SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, size.width,
                                 size.height, SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI));
  if (!window_) {
    Fail("cannot open a window");
  }
  Relayout();
  if (!surface_) {
    Fail("cannot draw in the window");
  }
  if (surface_->format->BytesPerPixel != kBytesPerPixel) {
    throw std::runtime_error("cannot draw in the window: the display is not 32 bits a pixel");
  }
  SDL_FillRect(surface_, nullptr, SDL_MapRGB(surface_->format, 0, 0, 0));
  SDL_UpdateWindowSurface(window_.get());
}

void WindowPresenter::Show(platform::ScreenPixels pixels, const platform::Palette& palette) {
  if (!scaler_) {
    return;
  }
  const ScreenRows changed = ChangedRows(pixels, palette);
  if (changed.none()) {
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
  auto* top_left = static_cast<std::uint8_t*>(surface_->pixels) + picture.y * surface_->pitch +
                   picture.x * kBytesPerPixel;
  const SharpScaler::Rows rows = scaler_->Scale(screen_.data(), changed, top_left, surface_->pitch);
  SDL_UnlockSurface(surface_);
  if (redraw_whole_) {
    SDL_UpdateWindowSurface(window_.get());
    redraw_whole_ = false;
  } else if (rows.last >= rows.first) {
    const SDL_Rect band{picture.x, picture.y + rows.first, picture.width,
                        rows.last - rows.first + 1};
    SDL_UpdateWindowSurfaceRects(window_.get(), &band, 1);
  }
}

void WindowPresenter::Relayout() {
  surface_ = SDL_GetWindowSurface(window_.get());
  if (!surface_) {
    scaler_.reset();
    return;
  }
  layout_ = LayoutPicture({surface_->w, surface_->h});
  scaler_.emplace(layout_);
  redraw_whole_ = true;
}

void WindowPresenter::ToggleFullscreen() {
  const bool fullscreen = (SDL_GetWindowFlags(window_.get()) & SDL_WINDOW_FULLSCREEN) != 0;
  SDL_SetWindowFullscreen(window_.get(), fullscreen ? 0 : SDL_WINDOW_FULLSCREEN_DESKTOP);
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
    colours_[index] = SDL_MapRGB(surface_->format, platform::EightBitLevel(palette[index * 3]),
                                 platform::EightBitLevel(palette[index * 3 + 1]),
                                 platform::EightBitLevel(palette[index * 3 + 2]));
  }
  shown_palette_ = palette;
}

}  // namespace adcrawl::window
