#pragma once

#include <SDL.h>

#include <array>
#include <cstdint>
#include <optional>
#include <vector>

#include "hosts/window/picture/picture_layout.h"
#include "hosts/window/picture/sharp_scaler.h"
#include "platform/host_interfaces.h"

namespace adcrawl::window::picture {

// Draws the emulated screen, scaled and between black bars, into a surface of
// any size: only the rows that changed since the last picture it drew, so the
// crawl costs little more than its 80 moving rows.
class PictureDrawer {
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
  // The source rows that differ from what the surface shows.
  ScreenRows ChangedRows(platform::ScreenPixels pixels, const platform::Palette& palette) const;
  void MapColours(const platform::Palette& palette);
  // Writes the scaled picture's rows first..last from staging_ into the surface.
  void ConvertRows(const SharpScaler::Rows& rows);

  SDL_Surface* surface_ = nullptr;
  PictureLayout layout_;
  std::optional<SharpScaler> scaler_;
  // The scaled picture in 32-bit XRGB, for a surface in another format; empty
  // when the scaler writes straight into the surface.
  std::vector<std::uint8_t> staging_;
  bool redraw_whole_ = true;
  std::array<std::uint8_t, platform::kVisibleBytes> shown_{};
  platform::Palette shown_palette_{};
  std::array<std::uint32_t, platform::kPaletteEntries> colours_{};  // in the scaler's format
  std::array<std::uint32_t, platform::kVisibleBytes> screen_{};     // shown_ in colours_
};

}  // namespace adcrawl::window::picture
