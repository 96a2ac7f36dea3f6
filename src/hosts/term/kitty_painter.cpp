/*
 * Sends each changed cell row of the picture as its own compressed image. Paint asks changes_
 * which rows differ and calls Stripe for those; Stripe samples the dots into rgb_, packs them into
 * packed_, and sends the base64 in chunks. Both buffers are members only to be reused from stripe
 * to stripe.
 */
#include "hosts/term/kitty_painter.h"

#include <zlib.h>

#include <algorithm>
#include <stdexcept>

namespace adcrawl::term {
namespace {

// The protocol's largest chunk of base64 in one escape sequence.
constexpr std::size_t kChunk = 4096;

}  // namespace

// Three bytes make four digits; bytes missing at the end count as zero and their digits become
// '='. The single byte 0x4D gives "TQ==", and no bytes give nothing.
void AppendBase64(const std::uint8_t* data, std::size_t size, std::string& out) {
  static constexpr char kDigits[] =
      "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
  for (std::size_t n = 0; n < size; n += 3) {
    const std::uint32_t group = static_cast<std::uint32_t>(data[n]) << 16 |
                                (n + 1 < size ? static_cast<std::uint32_t>(data[n + 1]) << 8 : 0) |
                                (n + 2 < size ? data[n + 2] : 0);
    out += kDigits[group >> 18 & 63];
    out += kDigits[group >> 12 & 63];
    out += n + 1 < size ? kDigits[group >> 6 & 63] : '=';
    out += n + 2 < size ? kDigits[group & 63] : '=';
  }
}

void KittyPainter::Clear(std::string& out) {
  // Every image of ours goes, with the text.
  out += "\x1b_Ga=d,d=A,q=2\x1b\\";
  BlackScreen(fit_, out);
  // The images are gone, so the next Paint must not skip stripes for being unchanged.
  changes_.Forget();
}

void KittyPainter::Paint(const RgbScreen& screen, std::string& out) {
  const std::vector<bool> changed = changes_.Changed(screen);
  for (int stripe = 0; stripe < fit_.rows; ++stripe) {
    if (changed[static_cast<std::size_t>(stripe)]) {
      Stripe(screen, stripe, out);
    }
  }
}

void KittyPainter::Stripe(const RgbScreen& screen, int stripe, std::string& out) {
  const int width = fit_.columns * fit_.cell_width;
  const int height = fit_.cell_height;
  rgb_.resize(static_cast<std::size_t>(width) * static_cast<std::size_t>(height) * 3);
  std::size_t at = 0;
  for (int y = stripe * height; y < (stripe + 1) * height; ++y) {
    for (int x = 0; x < width; ++x) {
      const std::uint32_t colour = DotColour(fit_, screen, x, y);
      rgb_[at++] = static_cast<std::uint8_t>(colour >> 16);
      rgb_[at++] = static_cast<std::uint8_t>(colour >> 8);
      rgb_[at++] = static_cast<std::uint8_t>(colour);
    }
  }
  // packed_size goes in as the room available, zlib's worst case, and comes back as the length
  // written. packed_ keeps the larger size, so only packed_size says where the data ends.
  uLongf packed_size = compressBound(static_cast<uLong>(rgb_.size()));
  packed_.resize(packed_size);
  if (compress2(packed_.data(), &packed_size, rgb_.data(), static_cast<uLong>(rgb_.size()),
                Z_BEST_SPEED) != Z_OK) {
    throw std::runtime_error("zlib cannot compress a picture");
  }
  std::string data;
  AppendBase64(packed_.data(), packed_size, data);
  // The image is placed at the cursor, so the move must come before it.
  MoveTo(fit_.first_column, fit_.first_row + stripe, out);
  // The image and its one placement take the stripe's number: sent again,
  // they replace the ones before. No answers, and the cursor stays.
  const std::string id = std::to_string(stripe + 1);
  // Only the first chunk describes the image; the rest carry just m, which is 0 on the last. 10000
  // digits go as 4096, 4096 and 1808. The chunk size is a multiple of four, so no base64 group is
  // split.
  for (std::size_t first = 0; first < data.size() || first == 0; first += kChunk) {
    const bool more = first + kChunk < data.size();
    out += "\x1b_G";
    if (first == 0) {
      out += "a=T,f=24,o=z,s=" + std::to_string(width) + ",v=" + std::to_string(height) +
             ",i=" + id + ",p=1,q=2,C=1,";
    }
    out += more ? "m=1;" : "m=0;";
    out.append(data, first, kChunk);
    out += "\x1b\\";
  }
}

}  // namespace adcrawl::term
