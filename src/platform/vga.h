#pragma once

#include <array>
#include <cstdint>

#include "platform/host_interfaces.h"

namespace adcrawl::platform {

inline constexpr std::uint8_t kModeText80x25 = 0x03;
inline constexpr std::uint8_t kModeGraphics320x200 = 0x13;
inline constexpr int kVideoWindowBytes = 65536;
inline constexpr int kTextColumns = 80;
inline constexpr int kTextRows = 25;
inline constexpr std::uint16_t kDacWriteIndexPort = 0x3C8;
inline constexpr std::uint16_t kDacDataPort = 0x3C9;

// The adapter: its mode, the 64 KiB graphics window, the text screen and the DAC.
// The graphics window and the text screen are kept apart, so the last graphics
// picture can still be read after the switch back to text.
class Vga {
 public:
  using TextScreen = std::array<std::uint16_t, kTextColumns * kTextRows>;  // attribute << 8 | char

  Vga();

  // Sets the mode, clears that mode's screen and loads the default palette.
  void SetMode(std::uint8_t mode);
  void WritePort(std::uint16_t port, std::uint8_t value);

  std::uint8_t mode() const { return mode_; }
  std::uint8_t* window() { return window_.data(); }
  const std::uint8_t* window() const { return window_.data(); }
  ScreenPixels visible() const { return ScreenPixels(window_.data(), kVisibleBytes); }
  const TextScreen& text_screen() const { return text_; }
  const Palette& palette() const { return palette_; }

 private:
  std::uint8_t mode_ = kModeText80x25;
  std::array<std::uint8_t, kVideoWindowBytes> window_{};
  TextScreen text_{};
  Palette palette_{};
  std::uint8_t dac_index_ = 0;
  int dac_component_ = 0;
};

// The palette every mode set loads; entries 0 and 255 are black.
const Palette& DefaultPalette();

}  // namespace adcrawl::platform
