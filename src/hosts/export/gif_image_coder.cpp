#include "hosts/export/gif_image_coder.h"

#include <algorithm>
#include <array>

#include "hosts/export/gif_colour_table.h"

namespace adcrawl::capture {

GifImageCode GifImageCoder::Code(GifImageArea& area) {
  std::array<bool, GifColourTable::kCapacity> changed_to{};
  int largest_changed = 0;
  int largest = 0;
  bool all_entries = true;
  for (std::size_t n = 0; n < area.entries.size(); ++n) {
    largest = std::max<int>(largest, area.entries[n]);
    all_entries = all_entries && area.states[n] != GifImageArea::kUnchangedWithoutEntry;
    if (area.states[n] == GifImageArea::kChanged) {
      changed_to[area.entries[n]] = true;
      largest_changed = std::max<int>(largest_changed, area.entries[n]);
    }
  }
  best_ = {};
  if (all_entries) {
    const GifImageCode opaque{CodeSizeFor(largest), false, 0, {}};
    lzw_.Encode(opaque.code_size, area.entries.data(), nullptr, 0, area.entries.size(), trial_);
    Keep(opaque);
  }
  if (area.over_before) {
    // An entry that no changed pixel takes can stand for "unchanged".
    const auto clear = static_cast<std::uint8_t>(
        std::find(changed_to.begin(), changed_to.end(), false) - changed_to.begin());
    EncodeTransparent(area, {CodeSizeFor(std::max<int>(largest_changed, clear)), true, clear, {}});
  }
  return std::move(best_);
}

void GifImageCoder::Keep(const GifImageCode& coding) {
  if (best_.data.empty() || trial_.size() < best_.data.size()) {
    best_.code_size = coding.code_size;
    best_.transparent = coding.transparent;
    best_.clear_entry = coding.clear_entry;
    best_.data.swap(trial_);
  }
  trial_.clear();
}

// No rule for which unchanged pixels to leave transparent wins on every
// picture, so each image tries three and keeps the smallest: runs of unchanged
// pixels transparent by preference when long, or when of more than one
// colour, the encoder free to choose otherwise in both; and the second rule
// fixed, which sometimes teaches the encoder's table better strings.
void GifImageCoder::EncodeTransparent(GifImageArea& area, const GifImageCode& coding) {
  // An unchanged pixel whose entry is missing or needs more bits than the
  // code has can only be the clear entry.
  const int limit = 1 << coding.code_size;
  for (std::size_t n = 0; n < area.entries.size(); ++n) {
    if (area.states[n] == GifImageArea::kUnchangedWithoutEntry ||
        (area.states[n] == GifImageArea::kUnchanged && area.entries[n] >= limit)) {
      area.entries[n] = coding.clear_entry;
    }
  }
  struct Run {
    std::size_t start;
    std::size_t end;
    bool mixed;
  };
  std::vector<Run> runs;
  for (std::size_t n = 0; n < area.entries.size();) {
    if (area.states[n] == GifImageArea::kChanged) {
      ++n;
      continue;
    }
    Run run{n, n, false};
    while (run.end < area.entries.size() && area.states[run.end] != GifImageArea::kChanged) {
      run.mixed = run.mixed || area.entries[run.end] != area.entries[n];
      ++run.end;
    }
    runs.push_back(run);
    n = run.end;
  }
  const std::size_t count = area.entries.size();
  free_.assign(count, LzwEncoder::kFixed);
  for (const Run& run : runs) {
    std::fill(
        free_.begin() + static_cast<std::ptrdiff_t>(run.start),
        free_.begin() + static_cast<std::ptrdiff_t>(run.end),
        run.end - run.start >= long_run_ ? LzwEncoder::kPreferWildcard : LzwEncoder::kPreferIndex);
  }
  lzw_.Encode(coding.code_size, area.entries.data(), free_.data(), coding.clear_entry, count,
              trial_);
  Keep(coding);
  for (const Run& run : runs) {
    std::fill(free_.begin() + static_cast<std::ptrdiff_t>(run.start),
              free_.begin() + static_cast<std::ptrdiff_t>(run.end),
              run.mixed ? LzwEncoder::kPreferWildcard : LzwEncoder::kPreferIndex);
  }
  lzw_.Encode(coding.code_size, area.entries.data(), free_.data(), coding.clear_entry, count,
              trial_);
  Keep(coding);
  for (const Run& run : runs) {
    if (run.mixed) {
      std::fill(area.entries.begin() + static_cast<std::ptrdiff_t>(run.start),
                area.entries.begin() + static_cast<std::ptrdiff_t>(run.end), coding.clear_entry);
    }
  }
  lzw_.Encode(coding.code_size, area.entries.data(), nullptr, 0, count, trial_);
  Keep(coding);
}

}  // namespace adcrawl::capture
