#include "hosts/window/wayland_presenter.h"

#include <SDL.h>
#include <wayland-client.h>

#include <stdexcept>
#include <string>

namespace adcrawl::window {
namespace {

constexpr PixelSize kFallbackOutput{1280, 960};
// A Wayland compositor tells no client where its panels lie, nor how large
// the title bar it draws comes: the first size keeps room for both.
constexpr PixelSize kDesktopRoom{40, 80};

PixelSize OutputSize(const WaylandConnection& connection) {
  const PixelSize output = connection.OutputSize();
  return output.width > 0 && output.height > 0 ? output : kFallbackOutput;
}

PixelSize FirstWindowSize(const WaylandConnection& connection) {
  const PixelSize output = OutputSize(connection);
  return DefaultWindowSize(
      {output.width - kDesktopRoom.width, output.height - kDesktopRoom.height});
}

}  // namespace

WaylandPresenter::WaylandPresenter(WaylandConnection& connection, bool fullscreen)
    : connection_(connection),
      toplevel_(connection, fullscreen),
      floating_(FirstWindowSize(connection)) {
  Configure();
  SDL_Surface* surface = drawer_.Surface();
  // Black at once, so that the window maps before the first picture.
  SDL_FillRect(surface, nullptr, SDL_MapRGB(surface->format, 0, 0, 0));
  framebuffer_->Present({0, surface->h - 1});
}

void WaylandPresenter::Show(platform::ScreenPixels pixels, const platform::Palette& palette) {
  if (connection_.Lost()) {
    throw std::runtime_error(kLostWaylandDisplay);
  }
  Configure();
  const SDL_Rect drawn = drawer_.Draw(pixels, palette);
  framebuffer_->Present(drawn.h > 0 ? RowBand{drawn.y, drawn.y + drawn.h - 1} : RowBand{});
}

void WaylandPresenter::Relayout() { drawer_.Fit(drawer_.Surface()); }

void WaylandPresenter::ToggleFullscreen() { toplevel_.SetFullscreen(!fullscreen_); }

void WaylandPresenter::Configure() {
  const std::optional<WaylandToplevel::Configure> configure = toplevel_.TakeConfigure();
  if (!configure) {
    return;
  }
  fullscreen_ = configure->fullscreen;
  PixelSize size = configure->size;
  if (size.width <= 0 || size.height <= 0) {
    size = fullscreen_ ? OutputSize(connection_) : floating_;
  } else if (!configure->fixed) {
    floating_ = size;  // where the person at the screen dragged its edges
  }
  const int scale = connection_.Scale();
  const PixelSize pixels{size.width * scale, size.height * scale};
  if (!framebuffer_ || framebuffer_->Size() != pixels) {
    framebuffer_.reset();  // its buffers go before the new ones are made
    framebuffer_.emplace(connection_.Display(), connection_.SharedMemory(), toplevel_.Surface(),
                         pixels);
    if (!framebuffer_->Surface()) {
      framebuffer_.reset();
      throw std::runtime_error(std::string("cannot draw in the window: ") + SDL_GetError());
    }
    if (wl_proxy_get_version(reinterpret_cast<wl_proxy*>(toplevel_.Surface())) >=
        WL_SURFACE_SET_BUFFER_SCALE_SINCE_VERSION) {
      wl_surface_set_buffer_scale(toplevel_.Surface(), scale);
    }
  }
  toplevel_.Acknowledge(*configure);
  // Drawn whole, and committed, with the next picture, for the new state to
  // take effect even at the same size.
  drawer_.Fit(framebuffer_->Surface());
}

}  // namespace adcrawl::window
