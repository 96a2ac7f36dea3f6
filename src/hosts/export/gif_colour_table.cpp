/*
 * Collects the colours of a GIF table in two steps: Identify gives each distinct colour an id, and
 * TakeEntry later gives an id its place in the table, in order of first need. Bits and Write go by
 * the entries taken and the room reserved at the time of the call, so they suit only images that
 * have taken their entries by then.
 */
#include "hosts/export/gif_colour_table.h"

#include <algorithm>

namespace adcrawl::exporting {
namespace {

constexpr int kSmallestCodeSize = 2;

std::uint32_t PackedColour(const platform::Palette& eight_bit, int index) {
  return static_cast<std::uint32_t>(eight_bit[index * 3]) << 16 |
         static_cast<std::uint32_t>(eight_bit[index * 3 + 1]) << 8 | eight_bit[index * 3 + 2];
}

}  // namespace

int CodeSizeFor(int largest) {
  int bits = kSmallestCodeSize;
  // Stops at the first size whose codes reach `largest`: 3 gives 2 bits, 4 gives 3, 255 gives 8.
  while ((1 << bits) <= largest) {
    ++bits;
  }
  return bits;
}

bool GifColourTable::Identify(const platform::Palette& eight_bit,
                              const std::array<bool, kCapacity>& used,
                              std::array<std::uint8_t, kCapacity>& ids) {
  // Both results are built aside, so that running out of room halfway leaves colours_ and `ids`
  // untouched.
  std::vector<std::uint32_t> grown = colours_;
  std::array<std::uint8_t, kCapacity> found{};
  for (int index = 0; index < kCapacity; ++index) {
    if (!used[index]) {
      continue;
    }
    const std::uint32_t colour = PackedColour(eight_bit, index);
    const auto at = std::find(grown.begin(), grown.end(), colour);
    if (at == grown.end() && grown.size() == kCapacity) {
      return false;
    }
    // For a new colour `at` is the end, so this is the id that push_back is about to fill.
    found[index] = static_cast<std::uint8_t>(at - grown.begin());
    if (at == grown.end()) {
      grown.push_back(colour);
    }
  }
  colours_ = std::move(grown);
  for (int index = 0; index < kCapacity; ++index) {
    if (used[index]) {
      ids[index] = found[index];
    }
  }
  return true;
}

std::uint8_t GifColourTable::TakeEntry(std::uint8_t id) {
  if (entry_of_[id] == kNoEntry) {
    entry_of_[id] = static_cast<int>(ids_.size());
    ids_.push_back(id);
  }
  return static_cast<std::uint8_t>(entry_of_[id]);
}

int GifColourTable::Bits() const {
  const int count = std::max(static_cast<int>(ids_.size()), reserved_);
  // Five entries have 4 as the largest, hence 3 bits and a table of 8.
  return count <= 2 ? 1 : CodeSizeFor(count - 1);
}

void GifColourTable::Write(std::vector<std::uint8_t>& out) const {
  const std::size_t start = out.size();
  out.resize(start + (std::size_t{3} << Bits()), 0);
  std::uint8_t* entry = out.data() + start;
  for (const std::uint8_t id : ids_) {
    *entry++ = static_cast<std::uint8_t>(colours_[id] >> 16);
    *entry++ = static_cast<std::uint8_t>(colours_[id] >> 8);
    *entry++ = static_cast<std::uint8_t>(colours_[id]);
  }
}

}  // namespace adcrawl::exporting
