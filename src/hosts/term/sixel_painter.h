#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "hosts/term/picture_painter.h"
#include "hosts/term/stripe_changes.h"

namespace adcrawl::term {

// A sixel colour's part as the protocol gives it: a percentage 0..100.
int SixelPercent(std::uint8_t level);

// Sixel images (DEC's, as a VT340 and xterm -ti vt340 draw them), one for each
// run of changed cell rows, each colour exact to the sixel's percentages.
class SixelPainter final : public PicturePainter {
 public:
  explicit SixelPainter(PictureFit fit) : fit_(std::move(fit)), changes_(fit_) {}

  void Paint(const RgbScreen& screen, std::string& out) override;
  void Clear(std::string& out) override;

 private:
  // Cell rows [first, last) of the fit as one image.
  void Image(const RgbScreen& screen, int first, int last, std::string& out);

  PictureFit fit_;
  StripeChanges changes_;
  std::vector<std::uint32_t> registers_;      // the image's colours
  std::vector<std::uint8_t> band_;            // register of each dot of a band
  std::vector<std::uint8_t> band_registers_;  // registers used in the band
};

}  // namespace adcrawl::term
