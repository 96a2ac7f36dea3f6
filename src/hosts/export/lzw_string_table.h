#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

namespace adcrawl::exporting {

// The strings an LZW coder has learnt, as a trie: each code is a string, its
// children the strings one symbol longer. The children a code reaches by
// repeating its own last symbol form a line (a string, the same plus that
// symbol, plus it again, ...), kept in order, so that a coder can follow a
// run of one symbol in one step instead of one per pixel.
class LzwStringTable {
 public:
  static constexpr std::uint16_t kNone = 0;  // code 0 is a single symbol, never a child

  // A line of codes, each the one before plus `symbol`, and which of them
  // (by index, ascending) have children by other symbols too.
  struct Line {
    std::uint8_t symbol = 0;
    std::vector<std::uint16_t> codes;
    std::vector<std::uint16_t> forks;
  };

  LzwStringTable();

  // Only the single symbols below 2^symbol_bits, their codes their values.
  void Reset(int symbol_bits);
  std::uint16_t Child(std::uint32_t code, std::uint32_t symbol) const {
    return children_[Key(code, symbol)];
  }
  // `child` becomes `code` plus `symbol`, which must be new.
  void Add(std::uint32_t code, std::uint32_t symbol, std::uint16_t child);
  // Takes back the Add of `code` plus `symbol`, the last one made.
  void Remove(std::uint32_t code, std::uint32_t symbol);

  // The first symbol of the string of `code`.
  std::uint8_t FirstSymbol(std::uint16_t code) const { return first_symbol_[code]; }

  // The line `code` is on, and where.
  const Line& LineOf(std::uint16_t code) const { return lines_[line_of_[code]]; }
  std::size_t PlaceOf(std::uint16_t code) const { return place_of_[code]; }

 private:
  static constexpr int kCodeBits = 12;  // a decoder holds 4096 codes
  static constexpr std::size_t kCodes = std::size_t{1} << kCodeBits;

  // By symbol first: a search asks about few symbols, for many codes.
  static std::uint32_t Key(std::uint32_t code, std::uint32_t symbol) {
    return symbol << kCodeBits | code;
  }
  void AddFork(Line& line, std::uint16_t place);

  // The code of each string plus one symbol, kNone where the table has none;
  // the entries set are listed so that a reset costs what was learnt.
  std::vector<std::uint16_t> children_;
  std::vector<std::uint32_t> learnt_;
  std::vector<Line> lines_;  // the first line_count_ in use, the rest kept for their memory
  std::size_t line_count_ = 0;
  std::vector<std::uint16_t> line_of_;
  std::vector<std::uint16_t> place_of_;
  std::vector<std::uint16_t> other_children_;  // children not on the code's own line
  std::vector<std::uint8_t> first_symbol_;
};

}  // namespace adcrawl::exporting
