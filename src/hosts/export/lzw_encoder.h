#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <vector>

#include "hosts/export/lzw_string_table.h"

namespace adcrawl::exporting {

// `length` pixels in a row, each of which may come out as `preferred` or as
// `other` (a GIF's transparent index over an unchanged pixel shows the same
// as its colour); both the same where there is no choice.
struct LzwRun {
  std::uint8_t preferred = 0;
  std::uint8_t other = 0;
  std::uint32_t length = 0;
};

// GIF's variable-length LZW: the minimum code size byte, the codes in
// sub-blocks of up to 255 bytes, and the block terminator. Every symbol must
// be below 2^min_code_size, which is 2 to 8. Of a pixel's two symbols the
// encoder picks whichever gives the longer string, the preferred one between
// equals. The pixels come as runs, and a run costs about what its strings
// cost, whatever its length.
class LzwEncoder {
 public:
  // Appends to `out`; `runs` hold at least one pixel, none empty.
  void Encode(int min_code_size, const std::vector<LzwRun>& runs, std::vector<std::uint8_t>& out);

 private:
  // A run as the search reads it.
  struct Span {
    std::uint32_t end;  // the position after it
    std::uint8_t preferred;
    std::uint8_t other;
  };
  // A pixel's position, and the span it is in.
  struct Place {
    std::uint32_t at;
    std::uint32_t span;
  };
  struct Match {
    std::uint32_t code;
    Place end;  // after the string
  };

  Place Advanced(Place place, std::uint32_t pixels) const;
  // The longest string from `start` on, after string `last`; sets its first symbol.
  Match NextMatch(std::uint32_t last, Place start, std::uint32_t& root);
  Match LongestMatch(std::uint32_t code, Place at);
  void Follow(Match& path);
  void ClearTable();
  void Output(std::uint32_t code);
  void FlushBits();
  void FlushBlock();

  LzwStringTable table_;
  std::uint32_t clear_code_ = 0;
  std::uint32_t next_code_ = 0;
  int symbol_bits_ = 0;
  int code_bits_ = 0;
  std::uint32_t code_limit_ = 0;
  std::uint64_t bit_buffer_ = 0;
  int bit_count_ = 0;
  std::array<std::uint8_t, 256> block_{};  // length, then up to 255 bytes
  std::vector<std::uint8_t>* out_ = nullptr;
  std::vector<Span> spans_;
  std::uint32_t count_ = 0;
  std::vector<Match> pending_;
};

}  // namespace adcrawl::exporting
