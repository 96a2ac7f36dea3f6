#pragma once

#include <array>
#include <cstdint>
#include <optional>

#include "hosts/window/picture/picture_layout.h"
#include "hosts/window/picture/pixel_target.h"
#include "hosts/window/picture/sharp_scaler.h"
#include "platform/host_interfaces.h"

namespace adcrawl::window::picture {

// Draws the emulated screen, scaled and between black bars, into pixels of any
// size: only the rows that changed since the last picture it drew, so the
// crawl costs little more than its 80 moving rows.
class PictureDrawer {
 public:
  // Draws in `target` from now on, whole with the next picture; in nothing
  // while there is none.
  void Fit(const std::optional<PixelTarget>& target);
  bool Fitted() const { return target_.has_value(); }

  // Draws the picture where it differs from the last, and returns the part of
  // the target that changed: all of it after Fit(), empty (no width) when
  // nothing did.
  PixelRect Draw(platform::ScreenPixels pixels, const platform::Palette& palette);

 private:
  // The source rows that differ from what the target shows.
  ScreenRows ChangedRows(platform::ScreenPixels pixels, const platform::Palette& palette) const;
  void MapColours(const platform::Palette& palette);
  void FillBlack();

  std::optional<PixelTarget> target_;
  PictureLayout layout_;
  std::optional<SharpScaler> scaler_;
  bool redraw_whole_ = true;
  std::array<std::uint8_t, platform::kVisibleBytes> shown_{};
  platform::Palette shown_palette_{};
  std::array<std::uint32_t, platform::kPaletteEntries> colours_{};  // in the target's format
  std::array<std::uint32_t, platform::kVisibleBytes> screen_{};     // shown_ in colours_
};

}  // namespace adcrawl::window::picture
