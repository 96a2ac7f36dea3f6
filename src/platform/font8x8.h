#pragma once

#include <array>
#include <cstdint>

namespace adcrawl::platform {

// One 8 x 8 glyph: a byte per row, top row first, bit 7 the left-most pixel.
using GlyphBits = std::array<std::uint8_t, 8>;

// The BIOS font: capital letters, digits and the space are drawn; every other code is blank.
const GlyphBits& FontGlyph(std::uint8_t code);

}  // namespace adcrawl::platform
