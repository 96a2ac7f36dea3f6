#pragma once

#include <array>
#include <cstdint>
#include <vector>

#include "platform/host_interfaces.h"

namespace adcrawl::exporting {

// The colours of a GIF colour table. Each distinct colour gets an id when a
// frame first shows it, so that equal ids mean equal colours; it gets its
// entry in the table only when an image first needs it, so that the colours
// the first images draw take the smallest entries and the narrowest codes.
class GifColourTable {
 public:
  static constexpr int kCapacity = 256;
  static constexpr int kNoEntry = -1;

  GifColourTable() { entry_of_.fill(kNoEntry); }

  // Gives each palette index marked in `used` the id of its colour, adding the
  // colours not seen yet. Returns false, and changes nothing, when they do not
  // all fit.
  bool Identify(const platform::Palette& eight_bit, const std::array<bool, kCapacity>& used,
                std::array<std::uint8_t, kCapacity>& ids);

  int EntryOf(std::uint8_t id) const { return entry_of_[id]; }
  std::size_t EntriesTaken() const { return ids_.size(); }
  // The entry of colour `id`, the next free one if it had none.
  std::uint8_t TakeEntry(std::uint8_t id);
  // Keeps room for entries below `count` (a transparent entry beyond the colours).
  void Reserve(int count) { reserved_ = count > reserved_ ? count : reserved_; }

  // The table's size as GIF codes it: 2^(Bits()) entries, at least 2.
  int Bits() const;
  // 3 x 2^Bits() bytes, the entries past the colours black.
  void Write(std::vector<std::uint8_t>& out) const;

 private:
  std::vector<std::uint32_t> colours_;  // packed 0xRRGGBB, by id
  std::array<int, kCapacity> entry_of_{};
  std::vector<std::uint8_t> ids_;  // by entry
  int reserved_ = 0;
};

// The LZW minimum code size for entries 0..largest: 2 to 8.
int CodeSizeFor(int largest);

}  // namespace adcrawl::exporting
