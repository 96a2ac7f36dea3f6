/*
 * Compresses indices by growing a table of known strings and writing their codes, packed into
 * length-prefixed blocks. Encode drives the table, Output packs bits, and the flushes empty what
 * remains. For the indices 7, 7, 7 the codes are 256 (clear), 7, 258 and 257 (end).
 */
#include "hosts/capture/lzw_encoder.h"

namespace adcrawl::capture {
namespace {

constexpr int kMinimumCodeSize = 8;
constexpr std::uint32_t kClearCode = 1U << kMinimumCodeSize;
constexpr std::uint32_t kEndCode = kClearCode + 1;
constexpr std::uint32_t kFirstFreeCode = kEndCode + 1;
// Decoders hold at most 4096 codes; the table starts over before the last.
constexpr std::uint32_t kLastCode = 4095;
constexpr std::uint32_t kEmpty = 0xFFFFFFFF;
constexpr std::uint8_t kMaxBlockBytes = 255;

// The shift leaves 13 bits, 0 to 8191; the mask requires a power of two.
std::uint32_t Slot(std::uint32_t key, int slots) {
  return (key * 2654435761U) >> 19 & static_cast<std::uint32_t>(slots - 1);
}

}  // namespace

void LzwEncoder::Encode(const std::uint8_t* indices, std::size_t count,
                        std::vector<std::uint8_t>& out) {
  out_ = &out;
  out.push_back(kMinimumCodeSize);
  block_[0] = 0;
  bit_buffer_ = 0;
  bit_count_ = 0;
  ClearTable();
  Output(kClearCode);
  // Read before any test of count, so at least one index is required.
  std::uint32_t current = indices[0];
  for (std::size_t n = 1; n < count; ++n) {
    const std::uint32_t key = current << 8 | indices[n];
    std::uint32_t slot = Slot(key, kHashSlots);
    // Linear probing ends because the table restarts long before its 8192 slots fill.
    while (table_[slot] != kEmpty && table_[slot] >> 12 != key) {
      slot = (slot + 1) & (kHashSlots - 1);
    }
    if (table_[slot] != kEmpty) {
      current = table_[slot] & 0xFFF;
      continue;
    }
    Output(current);
    current = indices[n];
    // The clear code must leave at the old width, before ClearTable resets it. Stored codes stay
    // below 4095, so no entry can equal kEmpty.
    if (next_code_ >= kLastCode) {
      Output(kClearCode);
      ClearTable();
    } else {
      table_[slot] = key << 12 | next_code_++;
    }
  }
  Output(current);
  Output(kEndCode);
  FlushBits();
  FlushBlock();
  out.push_back(0);
}

void LzwEncoder::ClearTable() {
  table_.fill(kEmpty);
  next_code_ = kFirstFreeCode;
  code_bits_ = kMinimumCodeSize + 1;
  code_limit_ = 1U << code_bits_;
}

// Widens the codes as soon as the next free code no longer fits, the moment a
// decoder widens them too.
void LzwEncoder::Output(std::uint32_t code) {
  bit_buffer_ |= static_cast<std::uint64_t>(code) << bit_count_;
  bit_count_ += code_bits_;
  while (bit_count_ >= 8) {
    // block_[0] is the length, raised first so that data starts at index 1.
    block_[++block_[0]] = static_cast<std::uint8_t>(bit_buffer_);
    if (block_[0] == kMaxBlockBytes) {
      FlushBlock();
    }
    bit_buffer_ >>= 8;
    bit_count_ -= 8;
  }
  if (next_code_ >= code_limit_) {
    code_limit_ = 1U << ++code_bits_;
  }
}

void LzwEncoder::FlushBits() {
  if (bit_count_ > 0) {
    block_[++block_[0]] = static_cast<std::uint8_t>(bit_buffer_);
    bit_buffer_ = 0;
    bit_count_ = 0;
  }
}

void LzwEncoder::FlushBlock() {
  if (block_[0] > 0) {
    out_->insert(out_->end(), block_.begin(), block_.begin() + 1 + block_[0]);
    block_[0] = 0;
  }
}

}  // namespace adcrawl::capture
