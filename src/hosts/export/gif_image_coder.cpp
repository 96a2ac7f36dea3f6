#include "hosts/export/gif_image_coder.h"

#include <algorithm>
#include <array>

#include "hosts/export/gif_colour_table.h"

namespace adcrawl::exporting {
namespace {

void Push(std::vector<LzwRun>& input, std::uint8_t preferred, std::uint8_t other,
          std::uint32_t length) {
  if (!input.empty() && input.back().preferred == preferred && input.back().other == other) {
    input.back().length += length;
  } else {
    input.push_back({preferred, other, length});
  }
}

}  // namespace

GifImageCode GifImageCoder::Code(GifImageArea& area) {
  std::array<bool, GifColourTable::kCapacity> changed_to{};
  int largest_changed = 0;
  int largest = 0;
  bool all_entries = true;
  for (const GifImageArea::Run& run : area.runs) {
    largest = std::max<int>(largest, run.entry);
    all_entries = all_entries && run.state != GifImageArea::kUnchangedWithoutEntry;
    if (run.state == GifImageArea::kChanged) {
      changed_to[run.entry] = true;
      largest_changed = std::max<int>(largest_changed, run.entry);
    }
  }
  best_ = {};
  if (all_entries) {
    EncodeFixed(area, {CodeSizeFor(largest), false, 0, {}});
  }
  if (area.over_before) {
    // An entry that no changed pixel takes can stand for "unchanged".
    const auto clear = static_cast<std::uint8_t>(
        std::find(changed_to.begin(), changed_to.end(), false) - changed_to.begin());
    EncodeTransparent(area, {CodeSizeFor(std::max<int>(largest_changed, clear)), true, clear, {}});
  }
  return std::move(best_);
}

void GifImageCoder::Encode(const GifImageCode& coding) {
  lzw_.Encode(coding.code_size, input_, trial_);
  Keep(coding);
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
// picture, so each image tries three and keeps the smallest: stretches of
// unchanged pixels transparent by preference when long, or when of more than
// one colour, the encoder free to choose otherwise in both; and the second
// rule fixed, which sometimes teaches the encoder's table better strings.
void GifImageCoder::EncodeTransparent(GifImageArea& area, const GifImageCode& coding) {
  // An unchanged pixel whose entry is missing or needs more bits than the
  // code has can only be the clear entry.
  const int limit = 1 << coding.code_size;
  for (GifImageArea::Run& run : area.runs) {
    if (run.state == GifImageArea::kUnchangedWithoutEntry ||
        (run.state == GifImageArea::kUnchanged && run.entry >= limit)) {
      run.entry = coding.clear_entry;
    }
  }
  const std::vector<GifImageArea::Run>& runs = area.runs;
  stretches_.clear();
  for (std::size_t n = 0; n < runs.size();) {
    if (runs[n].state == GifImageArea::kChanged) {
      ++n;
      continue;
    }
    Stretch stretch{n, n, 0, false};
    while (stretch.end < runs.size() && runs[stretch.end].state != GifImageArea::kChanged) {
      stretch.mixed = stretch.mixed || runs[stretch.end].entry != runs[n].entry;
      stretch.length += runs[stretch.end].length;
      ++stretch.end;
    }
    stretches_.push_back(stretch);
    n = stretch.end;
  }
  EncodeFree(area, coding, [this](const Stretch& stretch) { return stretch.length >= long_run_; });
  EncodeFree(area, coding, [](const Stretch& stretch) { return stretch.mixed; });
  for (const Stretch& stretch : stretches_) {
    if (stretch.mixed) {
      for (std::size_t n = stretch.first; n < stretch.end; ++n) {
        area.runs[n].entry = coding.clear_entry;
      }
    }
  }
  EncodeFixed(area, coding);
}

void GifImageCoder::EncodeFixed(const GifImageArea& area, const GifImageCode& coding) {
  input_.clear();
  for (const GifImageArea::Run& run : area.runs) {
    Push(input_, run.entry, run.entry, run.length);
  }
  Encode(coding);
}

template <typename PreferClear>
void GifImageCoder::EncodeFree(const GifImageArea& area, const GifImageCode& coding,
                               PreferClear prefer_clear) {
  input_.clear();
  auto stretch = stretches_.begin();
  for (std::size_t n = 0; n < area.runs.size(); ++n) {
    const GifImageArea::Run& run = area.runs[n];
    if (run.state == GifImageArea::kChanged) {
      Push(input_, run.entry, run.entry, run.length);
      continue;
    }
    while (stretch->end <= n) {
      ++stretch;
    }
    if (prefer_clear(*stretch)) {
      Push(input_, coding.clear_entry, run.entry, run.length);
    } else {
      Push(input_, run.entry, coding.clear_entry, run.length);
    }
  }
  Encode(coding);
}

}  // namespace adcrawl::exporting
