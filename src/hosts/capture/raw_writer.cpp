#include "hosts/capture/raw_writer.h"

#include <cstring>

#include "platform/colour_levels.h"

namespace adcrawl::capture {

void RawWriter::Add(std::uint64_t, platform::ScreenPixels pixels, const platform::Palette&) {
  file_.Write(pixels.data(), pixels.size());
}

void RgbWriter::Add(std::uint64_t, platform::ScreenPixels pixels,
                    const platform::Palette& palette) {
  if (!have_colours_ || palette != palette_) {
    const platform::Palette levels = platform::EightBitPalette(palette);
    for (std::size_t index = 0; index < colours_.size(); ++index) {
      std::memcpy(&colours_[index], &levels[index * 3], 3);
    }
    palette_ = palette;
    have_colours_ = true;
  }
  // A local copy, which the byte stores cannot alias; each pixel stores four
  // bytes, the next pixel overwriting the fourth.
  const std::array<std::uint32_t, platform::kPaletteEntries> colours = colours_;
  std::uint8_t* out = rgb_.data();
  for (const std::uint8_t index : pixels) {
    std::memcpy(out, &colours[index], 4);
    out += 3;
  }
  file_.Write(rgb_.data(), kRgbFrameBytes);
}

}  // namespace adcrawl::capture
