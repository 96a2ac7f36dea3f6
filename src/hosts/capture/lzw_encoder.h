#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <vector>

namespace adcrawl::capture {

// GIF's variable-length LZW for 8-bit indices: the minimum code size byte,
// the codes in sub-blocks of up to 255 bytes, and the block terminator.
class LzwEncoder {
 public:
  void Encode(const std::uint8_t* indices, std::size_t count, std::vector<std::uint8_t>& out);

 private:
  static constexpr int kHashSlots = 8192;

  void ClearTable();
  void Output(std::uint32_t code);
  void FlushBits();
  void FlushBlock();

  // Each slot holds prefix << 20 | suffix << 12 | code, or kEmpty.
  std::array<std::uint32_t, kHashSlots> table_{};
  std::uint32_t next_code_ = 0;
  int code_bits_ = 0;
  std::uint32_t code_limit_ = 0;
  std::uint64_t bit_buffer_ = 0;
  int bit_count_ = 0;
  std::array<std::uint8_t, 256> block_{};  // length, then up to 255 bytes
  std::vector<std::uint8_t>* out_ = nullptr;
};

}  // namespace adcrawl::capture
