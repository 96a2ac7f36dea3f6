#include "backdrop/palette_ramps.h"

namespace adcrawl {
namespace {

constexpr int kRampLength = 126;
constexpr int kUpperRampBase = 127;

void SetGrey(platform::Pc& pc, int index, int level) {
  const auto byte = static_cast<std::uint8_t>(level);
  pc.SetPaletteEntry(static_cast<std::uint8_t>(index), byte, byte, byte);
}

}  // namespace

void ProgramPalette(platform::Pc& pc) {
  // The DAC keeps six bits, so 255 - (c >> 1) shows as 63 - (c >> 1).
  for (int c = kRampLength; c >= 1; --c) {
    SetGrey(pc, c + kUpperRampBase, 255 - (c >> 1));
  }
  for (int c = kRampLength; c >= 1; --c) {
    SetGrey(pc, c, c >> 1);
  }
}

}  // namespace adcrawl
