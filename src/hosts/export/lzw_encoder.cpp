#include "hosts/export/lzw_encoder.h"

#include <algorithm>

namespace adcrawl::exporting {
namespace {

// Decoders hold at most 4096 codes; the table starts over before the last.
constexpr std::uint32_t kLastCode = 4095;
constexpr std::uint8_t kMaxBlockBytes = 255;
// Caps the branching search, so no table can cost more than this many paths
// per string.
constexpr int kSearchBudget = 64;

}  // namespace

void LzwEncoder::Encode(int min_code_size, const std::vector<LzwRun>& runs,
                        std::vector<std::uint8_t>& out) {
  symbol_bits_ = min_code_size;
  clear_code_ = 1U << min_code_size;
  spans_.clear();
  count_ = 0;
  for (const LzwRun& run : runs) {
    count_ += static_cast<std::uint32_t>(run.length);
    spans_.push_back({count_, run.preferred, run.other});
  }
  out_ = &out;
  out.push_back(static_cast<std::uint8_t>(min_code_size));
  block_[0] = 0;
  bit_buffer_ = 0;
  bit_count_ = 0;
  ClearTable();
  Output(clear_code_);
  const Place first{0, 0};
  Match match = LongestMatch(runs.front().preferred, Advanced(first, 1));
  for (;;) {
    Output(match.code);
    if (match.end.at == count_) {
      break;
    }
    const Place start = match.end;
    if (next_code_ >= kLastCode) {
      Output(clear_code_);
      ClearTable();
      match = LongestMatch(spans_[start.span].preferred, Advanced(start, 1));
      continue;
    }
    const std::uint32_t learnt_from = match.code;
    std::uint32_t root = 0;
    match = NextMatch(learnt_from, start, root);
    if (table_.Child(learnt_from, root) == LzwStringTable::kNone) {
      table_.Add(learnt_from, root, static_cast<std::uint16_t>(next_code_));
    }
    ++next_code_;
  }
  Output(clear_code_ + 1);
  FlushBits();
  FlushBlock();
  out.push_back(0);
}

LzwEncoder::Place LzwEncoder::Advanced(Place place, std::uint32_t pixels) const {
  place.at += pixels;
  if (place.at == spans_[place.span].end) {
    ++place.span;
  }
  return place;
}

// The decoder learns the last string plus the first symbol of the next one, so
// a free first pixel tries both symbols, each with the entry it would make.
LzwEncoder::Match LzwEncoder::NextMatch(std::uint32_t last, Place start, std::uint32_t& root) {
  const Span& span = spans_[start.span];
  const std::uint32_t roots[] = {span.preferred, span.other};
  Match best{0, {0, 0}};
  for (int n = 0; n < (roots[0] == roots[1] ? 1 : 2); ++n) {
    // Only strings that begin as `last` does can reach the entry.
    const bool trial = table_.FirstSymbol(static_cast<std::uint16_t>(last)) == roots[n] &&
                       table_.Child(last, roots[n]) == LzwStringTable::kNone;
    if (trial) {
      table_.Add(last, roots[n], static_cast<std::uint16_t>(next_code_));
    }
    const Match candidate = LongestMatch(roots[n], Advanced(start, 1));
    if (trial) {
      table_.Remove(last, roots[n]);
    }
    if (candidate.end.at > best.end.at) {
      best = candidate;
      root = roots[n];
    }
  }
  return best;
}

// Follows the table as far as the pixels allow; where a pixel can go on
// either way, both are tried, the preferred first, depth first. The first
// string found of the greatest length wins.
LzwEncoder::Match LzwEncoder::LongestMatch(std::uint32_t code, Place at) {
  pending_.clear();
  Match best{code, at};
  Follow(best);
  for (int tried = 1; !pending_.empty() && tried < kSearchBudget; ++tried) {
    Match path = pending_.back();
    pending_.pop_back();
    Follow(path);
    if (path.end.at > best.end.at) {
      best = path;
    }
  }
  return best;
}

// Takes `path` to its end, one line of the table at a time, and leaves the
// other way at each pixel that has two to pending_, nearest first.
void LzwEncoder::Follow(Match& path) {
  while (path.end.at < count_) {
    const Span& run = spans_[path.end.span];
    const std::uint32_t left = run.end - path.end.at;
    const bool choice = run.preferred != run.other;
    const std::uint16_t preferred = table_.Child(path.code, run.preferred);
    if (preferred != LzwStringTable::kNone) {
      if (choice) {
        const std::uint16_t other = table_.Child(path.code, run.other);
        if (other != LzwStringTable::kNone) {
          pending_.push_back({other, Advanced(path.end, 1)});
        }
      }
      if (left == 1) {
        path = {preferred, Advanced(path.end, 1)};
        continue;
      }
      const LzwStringTable::Line& line = table_.LineOf(preferred);
      const std::uint32_t from = table_.PlaceOf(preferred);
      const auto steps = std::min(left, static_cast<std::uint32_t>(line.codes.size()) - from);
      if (choice) {
        // The codes passed on the way that could also go on by the other symbol.
        for (auto fork = std::lower_bound(line.forks.begin(), line.forks.end(), from);
             fork != line.forks.end() && *fork + 1U < from + steps; ++fork) {
          const std::uint16_t other = table_.Child(line.codes[*fork], run.other);
          if (other != LzwStringTable::kNone) {
            pending_.push_back({other, Advanced(path.end, *fork - from + 2)});
          }
        }
      }
      path = {line.codes[from + steps - 1], Advanced(path.end, steps)};
      continue;
    }
    const std::uint16_t other = choice ? table_.Child(path.code, run.other) : LzwStringTable::kNone;
    if (other == LzwStringTable::kNone) {
      return;
    }
    if (left == 1) {
      path = {other, Advanced(path.end, 1)};
      continue;
    }
    // Along the other symbol's line, up to the first code that can go on by the preferred one.
    const LzwStringTable::Line& line = table_.LineOf(other);
    const std::uint32_t from = table_.PlaceOf(other);
    auto steps = std::min(left, static_cast<std::uint32_t>(line.codes.size()) - from);
    for (auto fork = std::lower_bound(line.forks.begin(), line.forks.end(), from);
         fork != line.forks.end() && *fork + 1U < from + steps; ++fork) {
      if (table_.Child(line.codes[*fork], run.preferred) != LzwStringTable::kNone) {
        steps = *fork - from + 1;
        break;
      }
    }
    path = {line.codes[from + steps - 1], Advanced(path.end, steps)};
  }
}

void LzwEncoder::ClearTable() {
  table_.Reset(symbol_bits_);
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

}  // namespace adcrawl::exporting
