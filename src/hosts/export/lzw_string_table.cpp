/*
 * Keeps the strings of an LZW coder in a flat child table and, beside it, in lines of codes that
 * repeat one symbol. Add updates both views, and Remove undoes its latest change, so a caller can
 * try an entry and take it back. Reset must run before the first Add, since it sets up the lines
 * of the single symbols on which later strings build.
 */
#include "hosts/export/lzw_string_table.h"

#include <algorithm>

namespace adcrawl::exporting {
namespace {

constexpr int kLargestSymbolBits = 8;

}  // namespace

LzwStringTable::LzwStringTable()
    : children_(std::size_t{1} << (kCodeBits + kLargestSymbolBits), kNone),
      lines_(kCodes),
      line_of_(kCodes, 0),
      place_of_(kCodes, 0),
      other_children_(kCodes, 0),
      first_symbol_(kCodes, 0) {}

void LzwStringTable::Reset(int symbol_bits) {
  // The low bits of a key are the parent code, so one list clears both the child entries and the
  // parents' counts.
  for (const std::uint32_t key : learnt_) {
    children_[key] = kNone;
    other_children_[key & (kCodes - 1)] = 0;
  }
  learnt_.clear();
  line_count_ = std::size_t{1} << symbol_bits;
  for (std::size_t symbol = 0; symbol < line_count_; ++symbol) {
    Line& line = lines_[symbol];
    line.symbol = static_cast<std::uint8_t>(symbol);
    line.codes.assign(1, static_cast<std::uint16_t>(symbol));
    line.forks.clear();
    line_of_[symbol] = static_cast<std::uint16_t>(symbol);
    place_of_[symbol] = 0;
    first_symbol_[symbol] = static_cast<std::uint8_t>(symbol);
  }
}

void LzwStringTable::Add(std::uint32_t code, std::uint32_t symbol, std::uint16_t child) {
  children_[Key(code, symbol)] = child;
  learnt_.push_back(Key(code, symbol));
  first_symbol_[child] = first_symbol_[code];
  Line& parent_line = lines_[line_of_[code]];
  if (parent_line.symbol == symbol) {
    // The code had no child by its own symbol, so it ends its line.
    line_of_[child] = line_of_[code];
    place_of_[child] = static_cast<std::uint16_t>(parent_line.codes.size());
    parent_line.codes.push_back(child);
    return;
  }
  // Only the first child off the line records a fork, so `forks` holds no place twice.
  if (other_children_[code]++ == 0) {
    AddFork(parent_line, place_of_[code]);
  }
  Line& line = lines_[line_count_];
  line.symbol = static_cast<std::uint8_t>(symbol);
  line.codes.assign(1, child);
  line.forks.clear();
  line_of_[child] = static_cast<std::uint16_t>(line_count_++);
  place_of_[child] = 0;
}

// Pops the ends of the lists without checking them, which is why only the latest Add can be
// undone. What is stored under the child's own code stays behind until an Add gives that code out
// again.
void LzwStringTable::Remove(std::uint32_t code, std::uint32_t symbol) {
  children_[Key(code, symbol)] = kNone;
  learnt_.pop_back();
  Line& parent_line = lines_[line_of_[code]];
  if (parent_line.symbol == symbol) {
    parent_line.codes.pop_back();
    return;
  }
  --line_count_;
  if (--other_children_[code] == 0) {
    const auto fork =
        std::lower_bound(parent_line.forks.begin(), parent_line.forks.end(), place_of_[code]);
    parent_line.forks.erase(fork);
  }
}

void LzwStringTable::AddFork(Line& line, std::uint16_t place) {
  line.forks.insert(std::lower_bound(line.forks.begin(), line.forks.end(), place), place);
}

}  // namespace adcrawl::exporting
