#include "hosts/export/gif_encoder.h"

#include <algorithm>
#include <cstring>

#include "platform/colour_levels.h"

namespace adcrawl::capture {
namespace {

constexpr std::uint8_t kHasTable = 0x80;
constexpr std::uint8_t kEightBitColour = 0x70;
constexpr std::uint8_t kExtension = 0x21;
constexpr std::uint8_t kGraphicControl = 0xF9;
constexpr std::uint8_t kApplication = 0xFF;
constexpr std::uint8_t kImageSeparator = 0x2C;
constexpr std::uint8_t kTrailer = 0x3B;
// Each image is drawn over the ones before, which stay in place.
constexpr std::uint8_t kKeepPreviousImage = 1 << 2;
constexpr std::uint8_t kHasTransparency = 1;
// What TakeArea finds of each pixel of an image's area.
constexpr std::uint8_t kChanged = 0;
constexpr std::uint8_t kUnchanged = 1;
constexpr std::uint8_t kUnchangedWithoutEntry = 2;  // a colour no image has drawn yet
// Unchanged runs at least this many screen pixels long, enlarged as the
// picture is, are best transparent, by measurement.
constexpr std::size_t kLongRun = 32;

void PutWord(std::vector<std::uint8_t>& out, int value) {
  out.push_back(static_cast<std::uint8_t>(value));
  out.push_back(static_cast<std::uint8_t>(value >> 8));
}

void PutText(std::vector<std::uint8_t>& out, const char* text) {
  out.insert(out.end(), text, text + std::strlen(text));
}

}  // namespace

void GifEncoder::Add(std::uint64_t crawl_frame, platform::ScreenPixels pixels,
                     const platform::Palette& palette) {
  const std::uint64_t frame = crawl_frame - first_frame_;
  if (!timing_.Shows(frame)) {
    return;
  }
  MapColours(pixels, palette);
  scaler_.Scale(platform::ScreenPixels(ids_.data(), platform::kVisibleBytes), current_);
  if (!shown_) {
    first_ = current_;
    first_delay_ = timing_.DelayOf(frame);
    shown_ = true;
  } else {
    const Rectangle area =
        whole_ ? Rectangle{0, 0, scaler_.width(), scaler_.height()} : ChangedRectangle();
    const Change change{current_.data(), whole_ ? nullptr : previous_.data(), area,
                        timing_.DelayOf(frame)};
    WriteImage(local_table_ ? *local_table_ : global_table_, local_table_.has_value(), change,
               images_);
    whole_ = false;
  }
  current_.swap(previous_);
}

void GifEncoder::Finish() {
  if (!shown_) {
    return;
  }
  std::vector<std::uint8_t> first_image;
  WriteImage(global_table_, false,
             {first_.data(), nullptr, {0, 0, scaler_.width(), scaler_.height()}, first_delay_},
             first_image);
  gif_.clear();
  PutText(gif_, "GIF89a");
  PutWord(gif_, scaler_.width());
  PutWord(gif_, scaler_.height());
  gif_.insert(
      gif_.end(),
      {static_cast<std::uint8_t>(kHasTable | kEightBitColour | (global_table_.Bits() - 1)), 0, 0});
  global_table_.Write(gif_);
  // Loop for ever.
  gif_.insert(gif_.end(), {kExtension, kApplication, 11});
  PutText(gif_, "NETSCAPE2.0");
  gif_.insert(gif_.end(), {3, 1, 0, 0, 0});
  gif_.insert(gif_.end(), first_image.begin(), first_image.end());
  images_at_ = gif_.size();
  gif_.insert(gif_.end(), images_.begin(), images_.end());
  gif_.push_back(kTrailer);
}

std::vector<std::uint8_t> GifEncoder::TakeImages() {
  std::vector<std::uint8_t> taken;
  taken.swap(images_);
  return taken;
}

// Ids follow colours, not palette indices: indices of one colour share an id,
// and a palette change keeps the ids of the colours that stay.
void GifEncoder::MapColours(platform::ScreenPixels pixels, const platform::Palette& palette) {
  if (palette != palette_ || !shown_) {
    palette_ = palette;
    eight_bit_ = platform::EightBitPalette(palette);
    known_.fill(false);
  }
  std::array<bool, GifColourTable::kCapacity> used{};
  for (const std::uint8_t index : pixels) {
    used[index] = true;
  }
  std::array<bool, GifColourTable::kCapacity> unknown{};
  for (int index = 0; index < GifColourTable::kCapacity; ++index) {
    unknown[index] = used[index] && !known_[index];
  }
  GifColourTable& table = local_table_ ? *local_table_ : global_table_;
  if (!table.Identify(eight_bit_, unknown, id_of_)) {
    local_table_.emplace();
    local_table_->Identify(eight_bit_, used, id_of_);
    known_.fill(false);
    unknown = used;
    whole_ = true;  // the ids so far mean other colours now
  }
  for (int index = 0; index < GifColourTable::kCapacity; ++index) {
    known_[index] = known_[index] || unknown[index];
  }
  ids_.resize(platform::kVisibleBytes);
  std::transform(pixels.begin(), pixels.end(), ids_.begin(),
                 [this](std::uint8_t index) { return id_of_[index]; });
}

GifEncoder::Rectangle GifEncoder::ChangedRectangle() const {
  const int width = scaler_.width();
  const int height = scaler_.height();
  auto row_changed = [&](int y) {
    return std::memcmp(&current_[y * width], &previous_[y * width], width) != 0;
  };
  int top = 0;
  while (top < height && !row_changed(top)) {
    ++top;
  }
  if (top == height) {
    return {0, 0, 1, 1};  // nothing changed; an image still has to hold the delay
  }
  int bottom = height - 1;
  while (!row_changed(bottom)) {
    --bottom;
  }
  int left = width;
  int right = -1;
  for (int y = top; y <= bottom; ++y) {
    const std::uint8_t* now = &current_[y * width];
    const std::uint8_t* before = &previous_[y * width];
    int x = 0;
    while (x < left && now[x] == before[x]) {
      ++x;
    }
    left = std::min(left, x);
    x = width - 1;
    while (x > right && now[x] == before[x]) {
      --x;
    }
    right = std::max(right, x);
  }
  return {left, top, right - left + 1, bottom - top + 1};
}

// The area's pixels as entries, the changed ones taking entries in the order
// they come.
void GifEncoder::TakeArea(GifColourTable& table, const Change& change) {
  const int width = scaler_.width();
  const Rectangle& area = change.area;
  area_pixels_.resize(static_cast<std::size_t>(area.width) * area.height);
  area_state_.resize(area_pixels_.size());
  std::uint8_t* pixel = area_pixels_.data();
  std::uint8_t* state = area_state_.data();
  for (int y = area.top; y < area.top + area.height; ++y) {
    const std::size_t row = static_cast<std::size_t>(y) * width + area.left;
    for (int x = 0; x < area.width; ++x, ++pixel, ++state) {
      const std::uint8_t id = change.now[row + x];
      if (change.before == nullptr || change.before[row + x] != id) {
        *state = kChanged;
        *pixel = table.TakeEntry(id);
        continue;
      }
      const int entry = table.EntryOf(id);
      *state = entry == GifColourTable::kNoEntry ? kUnchangedWithoutEntry : kUnchanged;
      *pixel = entry == GifColourTable::kNoEntry ? 0 : static_cast<std::uint8_t>(entry);
    }
  }
}

void GifEncoder::WriteImage(GifColourTable& table, bool own_table, const Change& change,
                            std::vector<std::uint8_t>& out) {
  TakeArea(table, change);
  std::array<bool, GifColourTable::kCapacity> changed_to{};
  int largest_changed = 0;
  int largest = 0;
  bool all_entries = true;
  for (std::size_t n = 0; n < area_pixels_.size(); ++n) {
    largest = std::max<int>(largest, area_pixels_[n]);
    all_entries = all_entries && area_state_[n] != kUnchangedWithoutEntry;
    if (area_state_[n] == kChanged) {
      changed_to[area_pixels_[n]] = true;
      largest_changed = std::max<int>(largest_changed, area_pixels_[n]);
    }
  }
  coded_.clear();
  if (all_entries) {
    const Coding opaque{CodeSizeFor(largest), false, 0};
    lzw_.Encode(opaque.code_size, area_pixels_.data(), nullptr, 0, area_pixels_.size(), trial_);
    Keep(opaque);
  }
  if (change.before != nullptr) {
    // An entry that no changed pixel takes can stand for "unchanged".
    const auto clear = static_cast<std::uint8_t>(
        std::find(changed_to.begin(), changed_to.end(), false) - changed_to.begin());
    EncodeTransparent({CodeSizeFor(std::max<int>(largest_changed, clear)), true, clear});
  }
  if (coding_.transparent) {
    table.Reserve(coding_.clear_entry + 1);
  }
  out.insert(out.end(), {kExtension, kGraphicControl, 4});
  out.push_back(kKeepPreviousImage | (coding_.transparent ? kHasTransparency : 0));
  PutWord(out, change.delay);
  out.insert(out.end(), {coding_.clear_entry, 0});
  out.push_back(kImageSeparator);
  PutWord(out, change.area.left);
  PutWord(out, change.area.top);
  PutWord(out, change.area.width);
  PutWord(out, change.area.height);
  if (own_table) {
    out.push_back(static_cast<std::uint8_t>(kHasTable | (table.Bits() - 1)));
    table.Write(out);
  } else {
    out.push_back(0);  // no table of its own, not interlaced
  }
  out.insert(out.end(), coded_.begin(), coded_.end());
}

void GifEncoder::Keep(const Coding& coding) {
  if (coded_.empty() || trial_.size() < coded_.size()) {
    coded_.swap(trial_);
    coding_ = coding;
  }
  trial_.clear();
}

// No rule for which unchanged pixels to leave transparent wins on every
// picture, so each image tries three and keeps the smallest: runs of unchanged
// pixels transparent by preference when long, or when of more than one
// colour, the encoder free to choose otherwise in both; and the second rule
// fixed, which sometimes teaches the encoder's table better strings.
void GifEncoder::EncodeTransparent(const Coding& coding) {
  // An unchanged pixel whose entry is missing or needs more bits than the
  // code has can only be the clear entry.
  const int limit = 1 << coding.code_size;
  for (std::size_t n = 0; n < area_pixels_.size(); ++n) {
    if (area_state_[n] == kUnchangedWithoutEntry ||
        (area_state_[n] == kUnchanged && area_pixels_[n] >= limit)) {
      area_pixels_[n] = coding.clear_entry;
    }
  }
  struct Run {
    std::size_t start;
    std::size_t end;
    bool mixed;
  };
  std::vector<Run> runs;
  for (std::size_t n = 0; n < area_pixels_.size();) {
    if (area_state_[n] == kChanged) {
      ++n;
      continue;
    }
    Run run{n, n, false};
    while (run.end < area_pixels_.size() && area_state_[run.end] != kChanged) {
      run.mixed = run.mixed || area_pixels_[run.end] != area_pixels_[n];
      ++run.end;
    }
    runs.push_back(run);
    n = run.end;
  }
  const std::size_t count = area_pixels_.size();
  const std::size_t long_run =
      kLongRun * static_cast<std::size_t>(scaler_.width() / platform::kScreenWidth);
  free_.assign(count, LzwEncoder::kFixed);
  for (const Run& run : runs) {
    std::fill(
        free_.begin() + static_cast<std::ptrdiff_t>(run.start),
        free_.begin() + static_cast<std::ptrdiff_t>(run.end),
        run.end - run.start >= long_run ? LzwEncoder::kPreferWildcard : LzwEncoder::kPreferIndex);
  }
  lzw_.Encode(coding.code_size, area_pixels_.data(), free_.data(), coding.clear_entry, count,
              trial_);
  Keep(coding);
  for (const Run& run : runs) {
    std::fill(free_.begin() + static_cast<std::ptrdiff_t>(run.start),
              free_.begin() + static_cast<std::ptrdiff_t>(run.end),
              run.mixed ? LzwEncoder::kPreferWildcard : LzwEncoder::kPreferIndex);
  }
  lzw_.Encode(coding.code_size, area_pixels_.data(), free_.data(), coding.clear_entry, count,
              trial_);
  Keep(coding);
  for (const Run& run : runs) {
    if (run.mixed) {
      std::fill(area_pixels_.begin() + static_cast<std::ptrdiff_t>(run.start),
                area_pixels_.begin() + static_cast<std::ptrdiff_t>(run.end), coding.clear_entry);
    }
  }
  lzw_.Encode(coding.code_size, area_pixels_.data(), nullptr, 0, count, trial_);
  Keep(coding);
}

}  // namespace adcrawl::capture
