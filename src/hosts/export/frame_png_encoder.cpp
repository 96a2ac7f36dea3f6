#include "hosts/export/frame_png_encoder.h"

namespace adcrawl::exporting {
namespace {

// pHYs pixels per unit in x and y: an unstretched VGA pixel is 5 wide and 6 tall.
constexpr std::uint32_t kPixelsPerUnitX = 6;
constexpr std::uint32_t kPixelsPerUnitY = 5;

}  // namespace

const std::vector<std::uint8_t>& FramePngEncoder::Encode(platform::ScreenPixels pixels,
                                                         const platform::Palette& palette) {
  scaler_.Scale(pixels, scaled_);
  IndexedImage image{scaler_.width(), scaler_.height(), scaled_.data(), &palette};
  if (!enlargement_.aspect) {
    image.pixels_per_unit_x = kPixelsPerUnitX;
    image.pixels_per_unit_y = kPixelsPerUnitY;
  }
  return png_.Encode(image);
}

}  // namespace adcrawl::exporting
