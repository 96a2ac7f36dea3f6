#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <vector>

namespace adcrawl::capture {

// GIF's variable-length LZW: the minimum code size byte, the codes in
// sub-blocks of up to 255 bytes, and the block terminator. Every index (and
// the wildcard) must be below 2^min_code_size, which is 2 to 8.
//
// A pixel marked in `free` (which may be null) as other than kFixed may come
// out as its index or as `wildcard` (a GIF's transparent index over an
// unchanged pixel shows the same); the encoder picks whichever gives the
// longer string, and the one the mark prefers between equals.
class LzwEncoder {
 public:
  static constexpr std::uint8_t kFixed = 0;
  static constexpr std::uint8_t kPreferWildcard = 1;
  static constexpr std::uint8_t kPreferIndex = 2;

  LzwEncoder();

  void Encode(int min_code_size, const std::uint8_t* indices, const std::uint8_t* free,
              std::uint8_t wildcard, std::size_t count, std::vector<std::uint8_t>& out);

 private:
  struct Match {
    std::uint32_t code;
    std::size_t end;  // the position after the string
  };

  std::uint32_t Preferred(std::size_t at) const;
  std::uint32_t Other(std::size_t at) const;
  // The longest string from `start` on, after string `last`; sets its first symbol.
  Match NextMatch(std::uint32_t last, std::size_t start, std::uint32_t& root);
  Match LongestMatch(std::uint32_t code, std::size_t at);
  std::uint16_t& Child(std::uint32_t code, std::uint32_t symbol) {
    return children_[code << symbol_bits_ | symbol];
  }
  void ClearTable();
  void Output(std::uint32_t code);
  void FlushBits();
  void FlushBlock();

  // The code of each string plus one symbol, 0 where the table has none; the
  // entries set are listed so that clearing costs what was learnt.
  std::vector<std::uint16_t> children_;
  int symbol_bits_ = 0;
  std::uint32_t clear_code_ = 0;
  std::vector<std::uint32_t> learnt_;
  std::uint32_t next_code_ = 0;
  int code_bits_ = 0;
  std::uint32_t code_limit_ = 0;
  std::uint64_t bit_buffer_ = 0;
  int bit_count_ = 0;
  std::array<std::uint8_t, 256> block_{};  // length, then up to 255 bytes
  std::vector<std::uint8_t>* out_ = nullptr;
  const std::uint8_t* indices_ = nullptr;
  const std::uint8_t* free_ = nullptr;
  std::uint32_t wildcard_ = 0;
  std::size_t count_ = 0;
  std::vector<Match> pending_;
};

}  // namespace adcrawl::capture
