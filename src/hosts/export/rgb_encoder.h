#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <vector>

#include "platform/host_interfaces.h"

namespace adcrawl::exporting {

inline constexpr std::size_t kRgbFrameBytes = platform::kVisibleBytes * 3;

// Frames as 24-bit RGB, kRgbFrameBytes each, for video encoders.
class RgbEncoder {
 public:
  // Two bytes to spare past the frame, for the last pair's last two.
  RgbEncoder() : pairs_(kPaletteEntries * kPaletteEntries), rgb_(kRgbFrameBytes + 2) {}

  // The frame's kRgbFrameBytes, at the start of what is returned; valid until the next call.
  const std::vector<std::uint8_t>& Encode(platform::ScreenPixels pixels,
                                          const platform::Palette& palette);

 private:
  static constexpr std::size_t kPaletteEntries = platform::kPaletteEntries;
  // For each two pixels side by side, first + second * kPaletteEntries: their
  // 8-bit red, green and blue in the first six bytes, made again only when the
  // palette changes. Two pixels a step is far faster than one.
  std::vector<std::array<std::uint8_t, 8>> pairs_;
  platform::Palette palette_{};
  bool have_colours_ = false;
  std::vector<std::uint8_t> rgb_;
};

}  // namespace adcrawl::exporting
