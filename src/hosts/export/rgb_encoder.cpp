#include "hosts/export/rgb_encoder.h"

#include <cstring>

#include "platform/colour_levels.h"

namespace adcrawl::exporting {

const std::vector<std::uint8_t>& RgbEncoder::Encode(platform::ScreenPixels pixels,
                                                    const platform::Palette& palette) {
  if (!have_colours_ || palette != palette_) {
    const platform::Palette levels = platform::EightBitPalette(palette);
    for (std::size_t second = 0; second < kPaletteEntries; ++second) {
      for (std::size_t first = 0; first < kPaletteEntries; ++first) {
        std::uint8_t* pair = pairs_[first + second * kPaletteEntries].data();
        std::memcpy(pair, &levels[first * 3], 3);
        std::memcpy(pair + 3, &levels[second * 3], 3);
      }
    }
    palette_ = palette;
    have_colours_ = true;
  }
  // Each pair stores eight bytes, the next pair overwriting the last two.
  static_assert(platform::kVisibleBytes % 2 == 0);
  // Held here: the byte stores could alias the vectors' own pointers.
  const std::array<std::uint8_t, 8>* const pairs = pairs_.data();
  std::uint8_t* out = rgb_.data();
  for (std::size_t n = 0; n < pixels.size(); n += 2) {
    std::memcpy(out, pairs[pixels[n] + pixels[n + 1] * kPaletteEntries].data(), 8);
    out += 6;
  }
  return rgb_;
}

}  // namespace adcrawl::exporting
