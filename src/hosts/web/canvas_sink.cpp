#include "hosts/web/canvas_sink.h"

#include <algorithm>
#include <cstring>

#include "platform/colour_levels.h"
#include "platform/vga.h"

namespace adcrawl::web {
namespace {

constexpr std::uint8_t kOpaque = 0xFF;

}  // namespace

void CanvasSink::ShowFrame(const platform::Frame& frame) {
  // The program draws the next picture into the same memory before the page's
  // next animation frame, so the picture is taken now.
  std::copy(frame.pixels.begin(), frame.pixels.end(), pixels_.begin());
  palette_ = *frame.palette;
  retrace_ = frame.retrace;
  changed_ = true;
}

void CanvasSink::ModeSet(std::uint8_t mode) {
  text_mode_ = mode == platform::kModeText80x25;
  changed_ = true;
}

void CanvasSink::Present() {
  if (!changed_) {
    return;
  }
  changed_ = false;
  if (text_mode_) {
    canvas_.ShowTextScreen();
    return;
  }
  const platform::Palette levels = platform::EightBitPalette(palette_);
  std::array<std::array<std::uint8_t, 4>, platform::kPaletteEntries> colours{};
  for (std::size_t entry = 0; entry < colours.size(); ++entry) {
    colours[entry] = {levels[entry * 3], levels[entry * 3 + 1], levels[entry * 3 + 2], kOpaque};
  }
  for (std::size_t n = 0; n < pixels_.size(); ++n) {
    std::memcpy(&rgba_[n * 4], colours[pixels_[n]].data(), 4);
  }
  canvas_.ShowPicture(rgba_, retrace_);
}

}  // namespace adcrawl::web
