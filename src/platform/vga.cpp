/*
 * Keeps the adapter's screens and palette, and changes them on mode sets and port writes. The
 * default palette is built at compile time and loaded by both the constructor and SetMode. Setting
 * a colour takes one index write and then three data writes, with dac_index_ and dac_component_
 * keeping the place between them.
 */
#include "platform/vga.h"

namespace adcrawl::platform {
namespace {

constexpr std::uint16_t kBlankTextCell = 0x0720;  // light grey on black, space
constexpr std::uint8_t kSixBits = 0x3F;

constexpr Palette BuildDefaultPalette() {
  Palette palette{};
  // The sixteen classic text colours first, then a 6 x 6 x 6 colour cube, then a
  // ramp of greys that stops short of 255, which stays black.
  constexpr std::uint8_t kSixteen[16][3] = {{0, 0, 0},    {0, 0, 42},   {0, 42, 0},   {0, 42, 42},
                                            {42, 0, 0},   {42, 0, 42},  {42, 21, 0},  {42, 42, 42},
                                            {21, 21, 21}, {21, 21, 63}, {21, 63, 21}, {21, 63, 63},
                                            {63, 21, 21}, {63, 21, 63}, {63, 63, 21}, {63, 63, 63}};
  int entry = 0;
  // cppcheck takes rgb, already a reference to a const array, for a pointer.
  // cppcheck-suppress constVariable
  for (const auto& rgb : kSixteen) {
    for (int component = 0; component < 3; ++component) {
      palette[entry * 3 + component] = rgb[component];
    }
    ++entry;
  }
  // Fills entries 16 to 231; each component takes one of the levels 3, 15, 27, 39, 51 and 63.
  for (int red = 0; red < 6; ++red) {
    for (int green = 0; green < 6; ++green) {
      for (int blue = 0; blue < 6; ++blue) {
        palette[entry * 3 + 0] = static_cast<std::uint8_t>(red * 12 + 3);
        palette[entry * 3 + 1] = static_cast<std::uint8_t>(green * 12 + 3);
        palette[entry * 3 + 2] = static_cast<std::uint8_t>(blue * 12 + 3);
        ++entry;
      }
    }
  }
  // Entries 232 to 254 get the levels 8 to 30; entry 255 keeps the zeros the palette began with.
  for (int grey = 0; entry < kPaletteEntries - 1; ++grey, ++entry) {
    for (int component = 0; component < 3; ++component) {
      palette[entry * 3 + component] = static_cast<std::uint8_t>(8 + grey);
    }
  }
  return palette;
}

constexpr Palette kDefaultPalette = BuildDefaultPalette();
static_assert(kDefaultPalette[0] == 0 && kDefaultPalette[1] == 0 && kDefaultPalette[2] == 0);
static_assert(kDefaultPalette[765] == 0 && kDefaultPalette[766] == 0 && kDefaultPalette[767] == 0);

}  // namespace

const Palette& DefaultPalette() { return kDefaultPalette; }

Vga::Vga() : palette_(kDefaultPalette) { text_.fill(kBlankTextCell); }

void Vga::SetMode(std::uint8_t mode) {
  mode_ = mode;
  if (mode == kModeGraphics320x200) {
    window_.fill(0);
  } else {
    text_.fill(kBlankTextCell);
  }
  palette_ = kDefaultPalette;
  // Forgets a colour left half written, so the next data write is the red of entry 0.
  dac_index_ = 0;
  dac_component_ = 0;
}

void Vga::WritePort(std::uint16_t port, std::uint8_t value) {
  if (port == kDacWriteIndexPort) {
    dac_index_ = value;
    dac_component_ = 0;
  } else if (port == kDacDataPort) {
    // The top two bits are dropped: 0xFF is stored as 63.
    palette_[dac_index_ * 3 + dac_component_] = value & kSixBits;
    if (++dac_component_ == 3) {
      dac_component_ = 0;
      // Further colours can follow without a new index write. The 8-bit index wraps from 255 to 0,
      // which keeps the access inside the palette.
      ++dac_index_;
    }
  }
}

}  // namespace adcrawl::platform
