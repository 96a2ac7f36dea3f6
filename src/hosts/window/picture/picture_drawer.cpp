/*
 * Keeps a copy of the picture last drawn and repaints only the rows that differ from it. Fit
 * chooses the target and its layout; Draw then finds the changed rows, turns their palette indices
 * into target pixels in screen_, and has the scaler enlarge them into place. The redraw_whole_
 * flag ties the two together: Fit sets it, and the next Draw repaints everything and clears it.
 */
#include "hosts/window/picture/picture_drawer.h"

#include <algorithm>
#include <cstring>

#include "platform/colour_levels.h"

namespace adcrawl::window::picture {

void PictureDrawer::Fit(const std::optional<PixelTarget>& target) {
  target_ = target;
  if (!target_) {
    scaler_.reset();
    return;
  }
  layout_ = LayoutPicture(target_->size);
  scaler_.emplace(layout_);
  // Nothing is known of what the new target holds, so shown_ can't be compared with it until one
  // whole picture is drawn.
  redraw_whole_ = true;
}

PixelRect PictureDrawer::Draw(platform::ScreenPixels pixels, const platform::Palette& palette) {
  if (!scaler_) {
    return {};
  }
  const ScreenRows changed = ChangedRows(pixels, palette);
  if (changed.none()) {
    return {};
  }
  // A new target may order its colour bits differently, so the colours are mapped again after Fit
  // even when the palette is the same.
  if (redraw_whole_ || palette != shown_palette_) {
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
  const PixelRect& picture = layout_.picture;
  if (redraw_whole_) {
    // This covers the picture's area as well as the bars, so it has to come before the scaling.
    FillBlack();
  }
  std::uint8_t* top_left = target_->pixels +
                           static_cast<std::ptrdiff_t>(picture.y) * target_->pitch +
                           static_cast<std::ptrdiff_t>(picture.x) * kBytesPerPixel;
  const SharpScaler::Rows rows = scaler_->Scale(screen_.data(), changed, top_left, target_->pitch);
  if (redraw_whole_) {
    redraw_whole_ = false;
    return {0, 0, target_->size.width, target_->size.height};
  }
  if (rows.last < rows.first) {
    return {};
  }
  // The scaler counts rows from the picture's top: with picture.y 5, rows 10 to 19 give y 15 and
  // height 10.
  return {picture.x, picture.y + rows.first, picture.width, rows.last - rows.first + 1};
}

void PictureDrawer::FillBlack() {
  const std::uint32_t black = target_->format.opaque;
  for (int y = 0; y < target_->size.height; ++y) {
    auto* row = reinterpret_cast<std::uint32_t*>(target_->pixels +
                                                 static_cast<std::ptrdiff_t>(y) * target_->pitch);
    std::fill_n(row, target_->size.width, black);
  }
}

ScreenRows PictureDrawer::ChangedRows(platform::ScreenPixels pixels,
                                      const platform::Palette& palette) const {
  ScreenRows changed;
  // A new palette can recolour pixels whose indices stayed the same, which the comparison below
  // would miss.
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
  const PixelFormat& format = target_->format;
  for (int index = 0; index < platform::kPaletteEntries; ++index) {
    const std::uint32_t red = platform::EightBitLevel(palette[index * 3]);
    const std::uint32_t green = platform::EightBitLevel(palette[index * 3 + 1]);
    const std::uint32_t blue = platform::EightBitLevel(palette[index * 3 + 2]);
    colours_[index] = red << format.red_shift | green << format.green_shift |
                      blue << format.blue_shift | format.opaque;
  }
  shown_palette_ = palette;
}

}  // namespace adcrawl::window::picture
