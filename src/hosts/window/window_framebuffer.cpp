/*
 * Draws through SDL's window surface or a Wayland framebuffer: Surface makes the choice and Update
 * follows it through wayland_, so Surface has to run first.
 */
#include "hosts/window/window_framebuffer.h"

#include <optional>

namespace adcrawl::window {

SDL_Surface* WindowFramebuffer::Surface(SDL_Window* window) {
  const std::optional<WaylandWindow> wayland = WaylandOf(window);
  if (!wayland) {
    wayland_.reset();
    return SDL_GetWindowSurface(window);
  }
  PixelSize size;
  SDL_GetWindowSizeInPixels(window, &size.width, &size.height);
  if (!wayland_ || wayland_->Size() != size) {
    wayland_.reset();  // its buffers go before the new ones are made
    wayland_ = std::make_unique<WaylandFramebuffer>(*wayland, size);
  }
  return wayland_->Surface();
}

void WindowFramebuffer::Update(SDL_Window* window, const SDL_Rect* band) {
  if (wayland_) {
    // RowBand names its last row, not a height: a band with y 10 and h 5 becomes rows 10 to 14.
    wayland_->Present(band == nullptr ? RowBand{0, wayland_->Size().height - 1}
                                      : RowBand{band->y, band->y + band->h - 1});
  } else if (band == nullptr) {
    SDL_UpdateWindowSurface(window);
  } else {
    SDL_UpdateWindowSurfaceRects(window, band, 1);
  }
}

}  // namespace adcrawl::window
