#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "hosts/term/picture_painter.h"
#include "hosts/term/stripe_changes.h"

namespace adcrawl::term {

// Kitty graphics: each cell row of the picture an image of its own, sent as
// 24-bit RGB compressed with zlib; a changed row's image replaces the old one.
class KittyPainter final : public PicturePainter {
 public:
  explicit KittyPainter(PictureFit fit) : fit_(std::move(fit)), changes_(fit_) {}

  void Paint(const RgbScreen& screen, std::string& out) override;
  void Clear(std::string& out) override;

 private:
  void Stripe(const RgbScreen& screen, int stripe, std::string& out);

  PictureFit fit_;
  StripeChanges changes_;
  std::vector<std::uint8_t> rgb_;
  std::vector<std::uint8_t> packed_;
};

// Standard base64, with padding.
void AppendBase64(const std::uint8_t* data, std::size_t size, std::string& out);

}  // namespace adcrawl::term
