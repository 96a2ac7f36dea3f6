#pragma once

#include <array>
#include <cstdint>
#include <vector>

#include "platform/host_interfaces.h"

namespace adcrawl::capture {

// The entries of a GIF colour table: each colour once, in the order the
// frames first show it, so that equal entries mean equal colours.
class GifColourTable {
 public:
  static constexpr int kCapacity = 256;

  // Gives each palette index marked in `used` its entry, adding the colours the
  // table lacks. Returns false, and changes nothing, when they do not all fit.
  bool Assign(const platform::Palette& eight_bit, const std::array<bool, kCapacity>& used,
              std::array<std::uint8_t, kCapacity>& entries);
  // Keeps room for entries below `count` (a transparent entry beyond the colours).
  void Reserve(int count) { reserved_ = count > reserved_ ? count : reserved_; }

  // The table's size as GIF codes it: 2^(Bits()) entries, at least 2.
  int Bits() const;
  // 3 x 2^Bits() bytes, the entries past the colours black.
  void Write(std::vector<std::uint8_t>& out) const;

 private:
  std::vector<std::uint32_t> colours_;  // packed 0xRRGGBB
  int reserved_ = 0;
};

// The LZW minimum code size for entries 0..largest: 2 to 8.
int CodeSizeFor(int largest);

}  // namespace adcrawl::capture
