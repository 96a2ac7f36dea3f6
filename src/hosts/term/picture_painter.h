#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <string>

#include "hosts/term/output_mode.h"
#include "hosts/term/picture_fit.h"
#include "platform/host_interfaces.h"

namespace adcrawl::term {

// The screen as the monitor shows it: 0xRRGGBB for each pixel, row-major.
using RgbScreen = std::array<std::uint32_t, platform::kVisibleBytes>;

void ToRgb(platform::ScreenPixels pixels, const platform::Palette& palette, RgbScreen& out);

// Turns pictures into what a terminal draws them with, sending only what
// differs from the picture it painted last.
class PicturePainter {
 public:
  virtual ~PicturePainter() = default;
  // Appends to `out` the bytes that make the terminal show `screen`.
  virtual void Paint(const RgbScreen& screen, std::string& out) = 0;
  // The terminal shows nothing of ours any more (a new size, after a stop):
  // blacks the whole screen, and the next picture is painted whole.
  virtual void Clear(std::string& out) = 0;
};

std::unique_ptr<PicturePainter> MakePainter(OutputMode mode, const TerminalSize& size);

// Erases the whole screen to black, 24-bit black: the 16 colours' black is the
// user's to set, and not every terminal erases in the colour in force, so
// every cell is written too.
void BlackScreen(const PictureFit& fit, std::string& out);

// "\x1b[3;5H": moves the cursor to a cell, both counted from 0.
void MoveTo(int column, int row, std::string& out);

}  // namespace adcrawl::term
