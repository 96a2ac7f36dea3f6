#pragma once

#include <SDL.h>

#include <cstdint>
#include <vector>

#include "hosts/window/picture/picture_drawer.h"
#include "platform/host_interfaces.h"

namespace adcrawl::window::x11 {

// The picture drawer on an SDL surface: straight into its pixels where they
// have four 8-bit channels, else into 32-bit pixels of its size that are
// converted into it where they changed.
class SurfaceDrawer {
 public:
  // Draws in `surface` from now on, whole with the next picture; in nothing
  // while it is null.
  void Fit(SDL_Surface* surface);
  SDL_Surface* Surface() const { return surface_; }

  // Draws the picture where it differs from the last, and returns the part of
  // the surface that changed: all of it after Fit(), empty (no width) when
  // nothing did.
  SDL_Rect Draw(platform::ScreenPixels pixels, const platform::Palette& palette);

 private:
  SDL_Surface* surface_ = nullptr;
  picture::PictureDrawer drawer_;
  // The picture in 32-bit XRGB, for a surface in another format; empty when
  // the drawer writes straight into the surface.
  std::vector<std::uint32_t> staging_;
};

}  // namespace adcrawl::window::x11
