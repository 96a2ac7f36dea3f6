#include "hosts/export/lzw_encoder.h"

namespace adcrawl::capture {
namespace {

constexpr int kLargestSymbolBits = 8;
// Decoders hold at most 4096 codes; the table starts over before the last.
constexpr std::uint32_t kLastCode = 4095;
constexpr std::uint8_t kMaxBlockBytes = 255;
// Caps the branching search, so no table can cost more than this per string.
constexpr int kSearchBudget = 64;

}  // namespace

LzwEncoder::LzwEncoder() : children_((kLastCode + 1) << kLargestSymbolBits, 0) {}

void LzwEncoder::Encode(int min_code_size, const std::uint8_t* indices, const std::uint8_t* free,
                        std::uint8_t wildcard, std::size_t count, std::vector<std::uint8_t>& out) {
  symbol_bits_ = min_code_size;
  clear_code_ = 1U << min_code_size;
  indices_ = indices;
  free_ = free;
  wildcard_ = wildcard;
  count_ = count;
  out_ = &out;
  out.push_back(static_cast<std::uint8_t>(min_code_size));
  block_[0] = 0;
  bit_buffer_ = 0;
  bit_count_ = 0;
  ClearTable();
  Output(clear_code_);
  Match match = LongestMatch(Preferred(0), 1);
  for (;;) {
    Output(match.code);
    if (match.end == count) {
      break;
    }
    const std::size_t start = match.end;
    if (next_code_ >= kLastCode) {
      Output(clear_code_);
      ClearTable();
      match = LongestMatch(Preferred(start), start + 1);
      continue;
    }
    const std::uint32_t learnt_from = match.code;
    std::uint32_t root = 0;
    match = NextMatch(learnt_from, start, root);
    std::uint16_t& child = Child(learnt_from, root);
    if (child == 0) {
      child = static_cast<std::uint16_t>(next_code_);
      learnt_.push_back(learnt_from << symbol_bits_ | root);
    }
    ++next_code_;
  }
  Output(clear_code_ + 1);
  FlushBits();
  FlushBlock();
  out.push_back(0);
}

// The decoder learns the last string plus the first symbol of the next one, so
// a free first pixel tries both symbols, each with the entry it would make.
LzwEncoder::Match LzwEncoder::NextMatch(std::uint32_t last, std::size_t start,
                                        std::uint32_t& root) {
  const std::uint32_t roots[] = {Preferred(start), Other(start)};
  Match best{0, 0};
  for (int n = 0; n < (roots[0] == roots[1] ? 1 : 2); ++n) {
    std::uint16_t& child = Child(last, roots[n]);
    const bool trial = child == 0;
    if (trial) {
      child = static_cast<std::uint16_t>(next_code_);
    }
    const Match candidate = LongestMatch(roots[n], start + 1);
    if (trial) {
      child = 0;
    }
    if (candidate.end > best.end) {
      best = candidate;
      root = roots[n];
    }
  }
  return best;
}

std::uint32_t LzwEncoder::Preferred(std::size_t at) const {
  return free_ != nullptr && free_[at] == kPreferWildcard ? wildcard_ : indices_[at];
}

std::uint32_t LzwEncoder::Other(std::size_t at) const {
  return free_ != nullptr && free_[at] == kPreferIndex ? wildcard_ : indices_[at];
}

// Follows the table as far as the pixels allow; a free pixel can go on either
// way, and both are tried, depth first.
LzwEncoder::Match LzwEncoder::LongestMatch(std::uint32_t code, std::size_t at) {
  Match best{code, at};
  pending_.clear();
  pending_.push_back(best);
  for (int tried = 0; !pending_.empty() && tried < kSearchBudget; ++tried) {
    Match node = pending_.back();
    pending_.pop_back();
    for (;;) {
      if (node.end > best.end) {
        best = node;
      }
      if (node.end == count_) {
        break;
      }
      const std::uint32_t first = Preferred(node.end);
      const std::uint32_t second = Other(node.end);
      const std::uint16_t by_first = Child(node.code, first);
      const std::uint16_t by_second = first == second ? 0 : Child(node.code, second);
      if (by_first != 0 && by_second != 0) {
        pending_.push_back({by_second, node.end + 1});
      }
      const std::uint16_t next = by_first != 0 ? by_first : by_second;
      if (next == 0) {
        break;
      }
      node = {next, node.end + 1};
    }
  }
  return best;
}

void LzwEncoder::ClearTable() {
  for (const std::uint32_t key : learnt_) {
    children_[key] = 0;
  }
  learnt_.clear();
  next_code_ = clear_code_ + 2;
  code_bits_ = symbol_bits_ + 1;
  code_limit_ = 1U << code_bits_;
}

// Widens the codes once the next free code no longer fits, the moment a
// decoder widens them too.
void LzwEncoder::Output(std::uint32_t code) {
  bit_buffer_ |= static_cast<std::uint64_t>(code) << bit_count_;
  bit_count_ += code_bits_;
  while (bit_count_ >= 8) {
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
