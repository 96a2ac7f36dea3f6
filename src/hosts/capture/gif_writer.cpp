#include "hosts/capture/gif_writer.h"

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

void PutWord(std::vector<std::uint8_t>& out, int value) {
  out.push_back(static_cast<std::uint8_t>(value));
  out.push_back(static_cast<std::uint8_t>(value >> 8));
}

void PutText(std::vector<std::uint8_t>& out, const char* text) {
  out.insert(out.end(), text, text + std::strlen(text));
}

}  // namespace

void GifWriter::Add(std::uint64_t crawl_frame, platform::ScreenPixels pixels,
                    const platform::Palette& palette) {
  const std::uint64_t frame = crawl_frame - first_frame_;
  if (!timing_.Shows(frame)) {
    return;
  }
  MapColours(pixels, palette);
  scaler_.Scale(platform::ScreenPixels(entries_.data(), platform::kVisibleBytes), current_);
  const Rectangle area =
      whole_ ? Rectangle{0, 0, scaler_.width(), scaler_.height()} : ChangedRectangle();
  WriteImage(area, timing_.DelayOf(frame));
  whole_ = false;
  current_.swap(previous_);
}

void GifWriter::Finish() {
  if (images_.empty()) {
    return;
  }
  std::vector<std::uint8_t> header;
  PutText(header, "GIF89a");
  PutWord(header, scaler_.width());
  PutWord(header, scaler_.height());
  header.insert(header.end(),
                {static_cast<std::uint8_t>(kHasTable | kEightBitColour | (global_table_.Bits() - 1)),
                 0, 0});
  global_table_.Write(header);
  // Loop for ever.
  header.insert(header.end(), {kExtension, kApplication, 11});
  PutText(header, "NETSCAPE2.0");
  header.insert(header.end(), {3, 1, 0, 0, 0});
  file_.Write(header.data(), header.size());
  file_.Write(images_.data(), images_.size());
  file_.Write(&kTrailer, 1);
  file_.Commit();
}

// Entries follow colours, not palette indices: indices of one colour share an
// entry, and a palette change keeps the entries of the colours that stay.
void GifWriter::MapColours(platform::ScreenPixels pixels, const platform::Palette& palette) {
  if (palette != palette_ || images_.empty()) {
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
  if (!Table().Assign(eight_bit_, unknown, entry_of_)) {
    local_table_.emplace();
    local_table_->Assign(eight_bit_, used, entry_of_);
    known_.fill(false);
    unknown = used;
    whole_ = true;  // the entries so far mean other colours now
  }
  for (int index = 0; index < GifColourTable::kCapacity; ++index) {
    known_[index] = known_[index] || unknown[index];
  }
  entries_.resize(platform::kVisibleBytes);
  std::transform(pixels.begin(), pixels.end(), entries_.begin(),
                 [this](std::uint8_t index) { return entry_of_[index]; });
}

GifWriter::Rectangle GifWriter::ChangedRectangle() const {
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

void GifWriter::WriteImage(const Rectangle& area, std::uint16_t delay) {
  const int width = scaler_.width();
  area_pixels_.resize(static_cast<std::size_t>(area.width) * area.height);
  area_unchanged_.resize(area_pixels_.size());
  std::uint8_t* pixel = area_pixels_.data();
  std::uint8_t* unchanged = area_unchanged_.data();
  for (int y = area.top; y < area.top + area.height; ++y) {
    const std::size_t row = static_cast<std::size_t>(y) * width + area.left;
    for (int x = 0; x < area.width; ++x) {
      *pixel++ = current_[row + x];
      *unchanged++ = !whole_ && current_[row + x] == previous_[row + x];
    }
  }
  std::array<bool, GifColourTable::kCapacity> changed_to{};
  int largest = 0;
  int largest_changed = 0;
  for (std::size_t n = 0; n < area_pixels_.size(); ++n) {
    largest = std::max<int>(largest, area_pixels_[n]);
    if (area_unchanged_[n] == 0) {
      changed_to[area_pixels_[n]] = true;
      largest_changed = std::max<int>(largest_changed, area_pixels_[n]);
    }
  }
  const Coding opaque{CodeSizeFor(largest), false, 0};
  Coding coding = opaque;
  if (!whole_) {
    // An entry that no changed pixel takes can stand for "unchanged".
    const auto clear = static_cast<std::uint8_t>(
        std::find(changed_to.begin(), changed_to.end(), false) - changed_to.begin());
    coding = {CodeSizeFor(std::max<int>(largest_changed, clear)), true, clear};
  }
  Encode(coding, coded_);
  // Transparency can cost a wider code; then the plain pixels may be smaller.
  if (coding.code_size > opaque.code_size) {
    Encode(opaque, other_coded_);
    if (other_coded_.size() < coded_.size()) {
      coding = opaque;
      coded_.swap(other_coded_);
    }
  }
  if (coding.transparent) {
    Table().Reserve(coding.clear_entry + 1);
  }
  images_.insert(images_.end(), {kExtension, kGraphicControl, 4});
  images_.push_back(kKeepPreviousImage | (coding.transparent ? kHasTransparency : 0));
  PutWord(images_, delay);
  images_.insert(images_.end(), {coding.clear_entry, 0});
  images_.push_back(kImageSeparator);
  PutWord(images_, area.left);
  PutWord(images_, area.top);
  PutWord(images_, area.width);
  PutWord(images_, area.height);
  if (local_table_) {
    images_.push_back(static_cast<std::uint8_t>(kHasTable | (local_table_->Bits() - 1)));
    local_table_->Write(images_);
  } else {
    images_.push_back(0);  // no table of its own, not interlaced
  }
  images_.insert(images_.end(), coded_.begin(), coded_.end());
}

// Transparent, an unchanged pixel whose entry needs more bits than the code has
// can only be the clear entry.
void GifWriter::Encode(const Coding& coding, std::vector<std::uint8_t>& out) {
  out.clear();
  if (!coding.transparent) {
    lzw_.Encode(coding.code_size, area_pixels_.data(), nullptr, 0, area_pixels_.size(), out);
    return;
  }
  const int limit = 1 << coding.code_size;
  const std::uint8_t* pixels = area_pixels_.data();
  if (std::any_of(area_pixels_.begin(), area_pixels_.end(),
                  [limit](std::uint8_t entry) { return entry >= limit; })) {
    narrowed_.resize(area_pixels_.size());
    for (std::size_t n = 0; n < area_pixels_.size(); ++n) {
      narrowed_[n] = area_pixels_[n] < limit ? area_pixels_[n] : coding.clear_entry;
    }
    pixels = narrowed_.data();
  }
  lzw_.Encode(coding.code_size, pixels, area_unchanged_.data(), coding.clear_entry,
              area_pixels_.size(), out);
}

}  // namespace adcrawl::capture
