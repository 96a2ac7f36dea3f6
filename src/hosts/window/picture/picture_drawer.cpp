#include "hosts/window/picture/picture_drawer.h"

#include <cstring>

#include "platform/colour_levels.h"

namespace adcrawl::window::picture {
namespace {

constexpr int kScalerBytesPerPixel = 4;
constexpr Uint32 kScalerFormat = SDL_PIXELFORMAT_XRGB8888;

// The scaler blends each byte of a pixel alike, so it can write any format with
// four 8-bit channels.
bool TakesScalerPixels(const SDL_PixelFormat& format) {
  const auto whole_byte = [](Uint32 mask, Uint8 shift) {
    return shift % 8 == 0 && mask == Uint32{0xFF} << shift;
  };
  return format.BytesPerPixel == kScalerBytesPerPixel && whole_byte(format.Rmask, format.Rshift) &&
         whole_byte(format.Gmask, format.Gshift) && whole_byte(format.Bmask, format.Bshift);
}

}  // namespace

void PictureDrawer::Fit(SDL_Surface* surface) {
  surface_ = surface;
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

SDL_Rect PictureDrawer::Draw(platform::ScreenPixels pixels, const platform::Palette& palette) {
  if (!scaler_) {
    return {};
  }
  const ScreenRows changed = ChangedRows(pixels, palette);
  if (changed.none()) {
    return {};
  }
  if (redraw_whole_ || palette != shown_palette_) {
    MapColours(palette);  // for the surface's format, too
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
    return {};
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
  if (redraw_whole_) {
    redraw_whole_ = false;
    return {0, 0, surface_->w, surface_->h};
  }
  if (rows.last < rows.first) {
    return {};
  }
  return {picture.x, picture.y + rows.first, picture.width, rows.last - rows.first + 1};
}

ScreenRows PictureDrawer::ChangedRows(platform::ScreenPixels pixels,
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

void PictureDrawer::MapColours(const platform::Palette& palette) {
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

void PictureDrawer::ConvertRows(const SharpScaler::Rows& rows) {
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

}  // namespace adcrawl::window::picture
