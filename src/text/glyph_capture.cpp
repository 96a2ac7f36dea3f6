/*
 * Takes the font from the BIOS by way of the screen: the glyphs are written side by side from the
 * top left, then read back word by word into the strip. Their order fixes the cell numbers that
 * GlyphNumber computes.
 */
#include "text/glyph_capture.h"

namespace adcrawl {
namespace {

constexpr std::uint8_t kPage = 0;

void WriteGlyphSequence(platform::Pc& pc) {
  for (std::uint8_t ch = 'A'; ch <= 'Z'; ++ch) {
    pc.TeletypeOutput(ch, kPage, kCaptureColour);
  }
  for (std::uint8_t ch = '0'; ch <= '9'; ++ch) {
    pc.TeletypeOutput(ch, kPage, kCaptureColour);
  }
  pc.TeletypeOutput(' ', kPage, kCaptureColour);
}

}  // namespace

void CaptureGlyphs(ProgramState& state, platform::Pc& pc) {
  pc.SetVideoMode(platform::kModeGraphics320x200);
  WriteGlyphSequence(pc);
  std::uint8_t* strip = pc.Resolve(state.StripAddress);
  for (int word = 0; word < kStripBytes / 2; ++word) {
    const std::uint16_t value = pc.ReadVideoWord(static_cast<std::uint16_t>(word * 2));
    // The low byte of a word is the left one of its two pixels.
    strip[word * 2] = static_cast<std::uint8_t>(value & 0xFF);
    strip[word * 2 + 1] = static_cast<std::uint8_t>(value >> 8);
  }
  pc.SetVideoMode(platform::kModeGraphics320x200);
}

}  // namespace adcrawl
