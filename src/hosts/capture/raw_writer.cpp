#include "hosts/capture/raw_writer.h"

#include <cstring>

#include "platform/colour_levels.h"

namespace adcrawl::capture {

void RawWriter::Add(std::uint64_t, platform::ScreenPixels pixels, const platform::Palette&) {
  file_.Write(pixels.data(), pixels.size());
}

void RgbWriter::Add(std::uint64_t, platform::ScreenPixels pixels,
                    const platform::Palette& palette) {
  const platform::Palette colours = platform::EightBitPalette(palette);
  std::uint8_t* out = rgb_.data();
  for (int n = 0; n < platform::kVisibleBytes; ++n, out += 3) {
    std::memcpy(out, &colours[pixels[n] * 3], 3);
  }
  file_.Write(rgb_.data(), rgb_.size());
}

}  // namespace adcrawl::capture
