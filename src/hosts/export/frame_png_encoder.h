#pragma once

#include <cstdint>
#include <vector>

#include "hosts/export/image_scaling.h"
#include "hosts/export/png_encoder.h"

namespace adcrawl::exporting {

// A frame as a PNG file: scaled, with a pHYs chunk for the shape of its pixels.
class FramePngEncoder {
 public:
  explicit FramePngEncoder(Enlargement enlargement)
      : enlargement_(enlargement), scaler_(enlargement) {}

  // The file's bytes, valid until the next call.
  const std::vector<std::uint8_t>& Encode(platform::ScreenPixels pixels,
                                          const platform::Palette& palette);

 private:
  Enlargement enlargement_;
  FrameScaler scaler_;
  PngEncoder png_;
  std::vector<std::uint8_t> scaled_;
};

}  // namespace adcrawl::exporting
