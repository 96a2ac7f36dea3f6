#include "hosts/capture/gif_writer.h"

#include <algorithm>
#include <array>
#include <cstring>

#include "platform/colour_levels.h"

namespace adcrawl::capture {
namespace {

constexpr std::uint8_t kGlobalTableOf256 = 0xF7;  // global table, 8-bit colour, 256 entries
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
  scaler_.Scale(pixels, current_);
  if (!started_) {
    WriteHeader(palette);
  }
  const Rectangle area =
      started_ ? ChangedRectangle() : Rectangle{0, 0, scaler_.width(), scaler_.height()};
  WriteImage(area, timing_.DelayOf(frame));
  started_ = true;
  file_.Write(bytes_.data(), bytes_.size());
  bytes_.clear();
  current_.swap(previous_);
}

void GifWriter::Finish() {
  if (!started_) {
    return;
  }
  file_.Write(&kTrailer, 1);
  file_.Finish();
}

void GifWriter::Commit() {
  if (started_) {
    file_.Commit();
  }
}

void GifWriter::WriteHeader(const platform::Palette& palette) {
  PutText(bytes_, "GIF89a");
  PutWord(bytes_, scaler_.width());
  PutWord(bytes_, scaler_.height());
  bytes_.insert(bytes_.end(), {kGlobalTableOf256, 0, 0});
  const platform::Palette levels = platform::EightBitPalette(palette);
  bytes_.insert(bytes_.end(), levels.begin(), levels.end());
  // Loop for ever.
  bytes_.insert(bytes_.end(), {kExtension, kApplication, 11});
  PutText(bytes_, "NETSCAPE2.0");
  bytes_.insert(bytes_.end(), {3, 1, 0, 0, 0});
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
  std::array<bool, platform::kPaletteEntries> changed_to{};
  for (int y = area.top; y < area.top + area.height; ++y) {
    for (int x = area.left; x < area.left + area.width; ++x) {
      const std::size_t at = static_cast<std::size_t>(y) * width + x;
      if (!started_ || current_[at] != previous_[at]) {
        changed_to[current_[at]] = true;
      }
    }
  }
  // An index that no changed pixel takes can stand for "unchanged".
  const auto unused = std::find(changed_to.begin(), changed_to.end(), false);
  const bool transparent = started_ && unused != changed_to.end();
  const auto clear_index = static_cast<std::uint8_t>(unused - changed_to.begin());
  area_pixels_.resize(static_cast<std::size_t>(area.width) * area.height);
  area_unchanged_.resize(area_pixels_.size());
  std::uint8_t* pixel = area_pixels_.data();
  std::uint8_t* unchanged = area_unchanged_.data();
  for (int y = area.top; y < area.top + area.height; ++y) {
    const std::size_t row = static_cast<std::size_t>(y) * width + area.left;
    for (int x = 0; x < area.width; ++x) {
      *pixel++ = current_[row + x];
      *unchanged++ = transparent && current_[row + x] == previous_[row + x];
    }
  }
  bytes_.insert(bytes_.end(), {kExtension, kGraphicControl, 4});
  bytes_.push_back(kKeepPreviousImage | (transparent ? kHasTransparency : 0));
  PutWord(bytes_, delay);
  bytes_.insert(bytes_.end(), {transparent ? clear_index : std::uint8_t{0}, 0});
  bytes_.push_back(kImageSeparator);
  PutWord(bytes_, area.left);
  PutWord(bytes_, area.top);
  PutWord(bytes_, area.width);
  PutWord(bytes_, area.height);
  bytes_.push_back(0);  // no local table, not interlaced
  lzw_.Encode(area_pixels_.data(), area_unchanged_.data(), clear_index, area_pixels_.size(),
              bytes_);
}

}  // namespace adcrawl::capture
