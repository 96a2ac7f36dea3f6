/*
 * Draws pictures into an SDL surface, directly if its pixel layout suits the picture drawer and
 * through a staging buffer if not. Fit chooses the path and sets the drawer's target; Draw then
 * has the drawer update that target and, when staging is in use, converts just the changed
 * rectangle into the surface. Fit must be called again whenever the surface is replaced, since the
 * drawer holds its pixel address.
 */
#include "hosts/window/x11/surface_drawer.h"

#include <optional>

namespace adcrawl::window::x11 {
namespace {

constexpr Uint32 kStagingFormat = SDL_PIXELFORMAT_XRGB8888;

// The drawer's format where it is the surface's: four bytes a pixel, each
// colour a whole byte.
std::optional<picture::PixelFormat> DrawnFormat(const SDL_PixelFormat& format) {
  // A red mask of 0xFF0000 with shift 16 passes; the 0xF800 with shift 11 of a 16-bit format does
  // not.
  const auto whole_byte = [](Uint32 mask, Uint8 shift) {
    return shift % 8 == 0 && mask == Uint32{0xFF} << shift;
  };
  if (format.BytesPerPixel != picture::kBytesPerPixel || !whole_byte(format.Rmask, format.Rshift) ||
      !whole_byte(format.Gmask, format.Gshift) || !whole_byte(format.Bmask, format.Bshift)) {
    return std::nullopt;
  }
  // An alpha channel is opaque, as SDL maps colours.
  return picture::PixelFormat{format.Rshift, format.Gshift, format.Bshift, format.Amask};
}

}  // namespace

void SurfaceDrawer::Fit(SDL_Surface* surface) {
  surface_ = surface;
  // Draw takes a non-empty buffer as the sign to convert, so it must be empty on the direct path.
  staging_.clear();
  if (surface_ == nullptr) {
    drawer_.Fit(std::nullopt);
    return;
  }
  const picture::PixelSize size{surface_->w, surface_->h};
  if (const std::optional<picture::PixelFormat> format = DrawnFormat(*surface_->format)) {
    drawer_.Fit(picture::PixelTarget{static_cast<std::uint8_t*>(surface_->pixels), surface_->pitch,
                                     size, *format});
    return;
  }
  staging_.resize(static_cast<std::size_t>(size.width) * static_cast<std::size_t>(size.height));
  drawer_.Fit(picture::PixelTarget{reinterpret_cast<std::uint8_t*>(staging_.data()),
                                   size.width * picture::kBytesPerPixel,
                                   size,
                                   {}});
}

SDL_Rect SurfaceDrawer::Draw(platform::ScreenPixels pixels, const platform::Palette& palette) {
  if (surface_ == nullptr || SDL_LockSurface(surface_) != 0) {
    // No width tells the caller that nothing changed.
    return {};
  }
  const picture::PixelRect drawn = drawer_.Draw(pixels, palette);
  if (!staging_.empty() && drawn.width > 0) {
    const int staging_pitch = surface_->w * picture::kBytesPerPixel;
    // Staging rows are counted in pixels, surface rows in bytes by pitch, which may include
    // padding. At width 640, x 10 and y 2 start at staging pixel 1290.
    const std::uint32_t* from =
        staging_.data() + static_cast<std::ptrdiff_t>(drawn.y) * surface_->w + drawn.x;
    auto* to = static_cast<std::uint8_t*>(surface_->pixels) +
               static_cast<std::ptrdiff_t>(drawn.y) * surface_->pitch +
               static_cast<std::ptrdiff_t>(drawn.x) * surface_->format->BytesPerPixel;
    SDL_ConvertPixels(drawn.width, drawn.height, kStagingFormat, from, staging_pitch,
                      surface_->format->format, to, surface_->pitch);
  }
  SDL_UnlockSurface(surface_);
  return {drawn.x, drawn.y, drawn.width, drawn.height};
}

}  // namespace adcrawl::window::x11
