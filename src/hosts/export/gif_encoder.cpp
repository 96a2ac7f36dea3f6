/*
 * Turns frames into the bytes of a looping GIF. Add maps a frame's pixels to colour ids, finds the
 * rectangle that differs from the frame shown before, takes table entries for it on the calling
 * thread and hands the area on to be coded; the codes are appended to images_ in frame order. The
 * first frame is only stored, and Finish codes it once the other images have taken their entries,
 * then puts it ahead of them. When the colours outgrow the table, a local one takes over and each
 * image is coded at once.
 */
#include "hosts/export/gif_encoder.h"

#include <algorithm>
#include <cstring>

#include "platform/colour_levels.h"

namespace adcrawl::exporting {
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
// Images waiting for their code, a worker: enough to keep each busy, few
// enough to bound memory.
constexpr std::size_t kQueuedPerWorker = 2;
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

GifEncoder::GifEncoder(std::uint64_t first_frame, GifTiming timing, Enlargement enlargement,
                       std::size_t threads)
    : first_frame_(first_frame), timing_(timing), scaler_(enlargement), work_(threads) {
  // Runs are measured in enlarged pixels, so the limit grows with the picture: at three times the
  // screen's width it is 96.
  const std::size_t long_run =
      kLongRun * static_cast<std::size_t>(scaler_.width() / platform::kScreenWidth);
  for (std::size_t n = 0; n < work_.workers(); ++n) {
    coders_.push_back(std::make_unique<GifImageCoder>(long_run));
  }
}

void GifEncoder::Add(std::uint64_t crawl_frame, platform::ScreenPixels pixels,
                     const platform::Palette& palette) {
  const std::uint64_t frame = crawl_frame - first_frame_;
  if (!timing_.Shows(frame)) {
    return;
  }
  MapColours(pixels, palette);
  if (!shown_) {
    first_ = ids_;
    first_delay_ = timing_.DelayOf(frame);
    shown_ = true;
  } else {
    // After a switch of tables, previous_ holds ids of the old table, which can't be compared with
    // the new ones. The image then covers the whole picture and has no `before`.
    const Rectangle area =
        whole_ ? Rectangle{0, 0, scaler_.width(), scaler_.height()} : ChangedRectangle();
    const Change change{ids_.data(), whole_ ? nullptr : previous_.data(), area,
                        timing_.DelayOf(frame)};
    if (local_table_) {
      // Written with the table as it stands after this image: no later image may come first.
      CodeNow(TakeArea(*local_table_, true, change), images_);
    } else {
      Queue(TakeArea(global_table_, false, change));
    }
    whole_ = false;
  }
  // MapColours and ChangedRectangle read the last shown frame from previous_, so the swap has to
  // come after both.
  ids_.swap(previous_);
}

void GifEncoder::Finish() {
  if (!shown_) {
    return;
  }
  while (!coding_.empty()) {
    PutOldest();
  }
  std::vector<std::uint8_t> first_image;
  // This has to follow the other images' areas and precede Bits() and Write below: colours that
  // only the first frame draws take their entries here.
  CodeNow(
      TakeArea(global_table_, false,
               {first_.data(), nullptr, {0, 0, scaler_.width(), scaler_.height()}, first_delay_}),
      first_image);
  gif_.clear();
  PutText(gif_, "GIF89a");
  PutWord(gif_, scaler_.width());
  PutWord(gif_, scaler_.height());
  // The low three bits hold the table's bits less one: 16 entries are 4 bits, stored as 3.
  gif_.insert(
      gif_.end(),
      {static_cast<std::uint8_t>(kHasTable | kEightBitColour | (global_table_.Bits() - 1)), 0, 0});
  global_table_.Write(gif_);
  // Loop for ever.
  gif_.insert(gif_.end(), {kExtension, kApplication, 11});
  PutText(gif_, "NETSCAPE2.0");
  // A block of three bytes, 1 and a 16-bit loop count whose 0 means no end, then the closing 0.
  gif_.insert(gif_.end(), {3, 1, 0, 0, 0});
  gif_.insert(gif_.end(), first_image.begin(), first_image.end());
  images_at_ = gif_.size();
  gif_.insert(gif_.end(), images_.begin(), images_.end());
  gif_.push_back(kTrailer);
}

std::vector<std::uint8_t> GifEncoder::TakeImages() {
  std::vector<std::uint8_t> taken;
  // Images still in coding_ are not included; they reach images_ later and come out with a later
  // call or in Finish.
  taken.swap(images_);
  return taken;
}

// Ids follow colours, not palette indices: indices of one colour share an id,
// and a palette change keeps the ids of the colours that stay. A row the
// frame before showed alike, in the same palette, keeps its ids.
void GifEncoder::MapColours(platform::ScreenPixels pixels, const platform::Palette& palette) {
  // On the first frame shown_pixels_ is still empty, so shown_ must keep the row comparison below
  // from reading it, even if the palette equals the initial palette_.
  const bool same_palette = shown_ && palette == palette_;
  if (!same_palette) {
    palette_ = palette;
    eight_bit_ = platform::EightBitPalette(palette);
    known_.fill(false);
  }
  constexpr int kWidth = platform::kScreenWidth;
  std::array<bool, platform::kScreenHeight> changed_rows{};
  for (int y = 0; y < platform::kScreenHeight; ++y) {
    changed_rows[y] =
        !same_palette || std::memcmp(&pixels[y * kWidth], &shown_pixels_[y * kWidth], kWidth) != 0;
  }
  std::array<bool, GifColourTable::kCapacity> used{};
  // Unchanged rows can be skipped, because their indices became known with an earlier frame in
  // this same palette.
  MarkUsed(pixels, changed_rows, used);
  std::array<bool, GifColourTable::kCapacity> unknown{};
  for (int index = 0; index < GifColourTable::kCapacity; ++index) {
    unknown[index] = used[index] && !known_[index];
  }
  GifColourTable& table = local_table_ ? *local_table_ : global_table_;
  if (!table.Identify(eight_bit_, unknown, id_of_)) {
    changed_rows.fill(true);  // the ids so far mean other colours now
    MarkUsed(pixels, changed_rows, used);
    // This may destroy an earlier local table that has filled up. No image still points to it,
    // since those with a local table are coded and put out before Add returns; queued ones point
    // to global_table_.
    local_table_.emplace();
    // This can't run out of room: one frame has at most 256 palette indices, and the new table is
    // empty.
    local_table_->Identify(eight_bit_, used, id_of_);
    known_.fill(false);
    unknown = used;
    whole_ = true;
  }
  for (int index = 0; index < GifColourTable::kCapacity; ++index) {
    known_[index] = known_[index] || unknown[index];
  }
  ids_.resize(platform::kVisibleBytes);
  for (int y = 0; y < platform::kScreenHeight; ++y) {
    const std::size_t row = static_cast<std::size_t>(y) * kWidth;
    if (changed_rows[y]) {
      std::transform(&pixels[row], &pixels[row] + kWidth, &ids_[row],
                     [this](std::uint8_t index) { return id_of_[index]; });
    } else {
      std::copy_n(&previous_[row], kWidth, &ids_[row]);
    }
  }
  shown_pixels_.assign(pixels.begin(), pixels.end());
}

void GifEncoder::MarkUsed(platform::ScreenPixels pixels,
                          const std::array<bool, platform::kScreenHeight>& rows,
                          std::array<bool, GifColourTable::kCapacity>& used) {
  for (int y = 0; y < platform::kScreenHeight; ++y) {
    if (rows[y]) {
      for (int x = 0; x < platform::kScreenWidth; ++x) {
        used[pixels[y * platform::kScreenWidth + x]] = true;
      }
    }
  }
}

// Found on the screen, and enlarged.
GifEncoder::Rectangle GifEncoder::ChangedRectangle() const {
  const int width = platform::kScreenWidth;
  const int height = platform::kScreenHeight;
  // Ids are compared rather than palette indices, so a pixel that moves to another index of the
  // same colour doesn't count as changed.
  auto row_changed = [&](int y) {
    return std::memcmp(&ids_[y * width], &previous_[y * width], width) != 0;
  };
  int top = 0;
  while (top < height && !row_changed(top)) {
    ++top;
  }
  if (top == height) {
    return {0, 0, 1, 1};  // nothing changed; an image still has to hold the delay
  }
  int bottom = height - 1;
  // No bound is needed, as row `top` is known to differ and stops the search.
  while (!row_changed(bottom)) {
    --bottom;
  }
  int left = width;
  int right = -1;
  for (int y = top; y <= bottom; ++y) {
    const std::uint8_t* now = &ids_[y * width];
    const std::uint8_t* before = &previous_[y * width];
    int x = 0;
    // Each row is searched only as far as the edge found so far. With left 40 and right 60, a row
    // that differs at 35 and 50 moves left to 35 and keeps right.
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
  const auto [first_column, end_column] = scaler_.ColumnsShowing(left, right);
  const auto [first_row, end_row] = scaler_.RowsShowing(top, bottom);
  return {first_column, first_row, end_column - first_column, end_row - first_row};
}

// The area's pixels as entries, the changed ones taking entries in the order
// they come.
std::unique_ptr<GifEncoder::Image> GifEncoder::TakeArea(GifColourTable& table, bool own_table,
                                                        const Change& change) {
  auto image = std::make_unique<Image>();
  image->table = &table;
  image->own_table = own_table;
  image->area = change.area;
  image->delay = change.delay;
  const Rectangle& area = change.area;
  GifImageArea& pixels = image->pixels;
  pixels.over_before = change.before != nullptr;
  scaler_.ColumnRuns(area.left, area.left + area.width, columns_);
  std::vector<GifImageArea::Run>& runs = pixels.runs;
  std::size_t row_begin = 0;           // the last row's runs
  std::size_t entries_before_row = 0;  // taken before it
  // Joins equal neighbours within a row only. A run reaching over from the row before would spoil
  // the range from row_begin that is copied for repeated rows.
  auto append = [&](std::uint8_t entry, std::uint8_t state, std::uint32_t length) {
    if (runs.size() > row_begin && runs.back().entry == entry && runs.back().state == state) {
      runs.back().length += length;
    } else {
      runs.push_back({entry, state, length});
    }
  };
  for (int y = area.top; y < area.top + area.height; ++y) {
    // A row that shows the same screen row as the one before, which took no
    // entries, comes out as that one did.
    if (y > area.top && scaler_.ScreenRow(y) == scaler_.ScreenRow(y - 1) &&
        table.EntriesTaken() == entries_before_row) {
      const std::size_t row_end = runs.size();
      runs.reserve(row_end + (row_end - row_begin));
      for (std::size_t n = row_begin; n < row_end; ++n) {
        runs.push_back(runs[n]);
      }
      row_begin = row_end;
      continue;
    }
    row_begin = runs.size();
    // A row that takes entries can't simply be repeated: an unchanged pixel early in it may be
    // marked as without an entry, and a changed pixel further on may then give its colour one.
    entries_before_row = table.EntriesTaken();
    const std::size_t row = static_cast<std::size_t>(scaler_.ScreenRow(y)) * platform::kScreenWidth;
    for (const FrameScaler::ColumnRun& column : columns_) {
      const std::size_t at = row + static_cast<std::size_t>(column.screen_column);
      const auto count = static_cast<std::uint32_t>(column.count);
      const std::uint8_t id = change.now[at];
      // Only changed pixels take entries, since they must be drawn; an unchanged one can be left
      // transparent and uses an entry just when its colour has one already.
      if (change.before == nullptr || change.before[at] != id) {
        append(table.TakeEntry(id), GifImageArea::kChanged, count);
        continue;
      }
      const int taken = table.EntryOf(id);
      if (taken == GifColourTable::kNoEntry) {
        // The 0 is a filler, which the coder replaces with the clear entry.
        append(0, GifImageArea::kUnchangedWithoutEntry, count);
      } else {
        append(static_cast<std::uint8_t>(taken), GifImageArea::kUnchanged, count);
      }
    }
  }
  return image;
}

void GifEncoder::Queue(std::unique_ptr<Image> image) {
  Image* const job = image.get();
  coding_.push_back(std::move(image));
  // The raw pointer stays valid because coding_ owns the image until PutOldest has taken the job's
  // result; moving the unique_ptr doesn't move the image.
  work_.Submit([this, job](std::size_t worker) { job->code = coders_[worker]->Code(job->pixels); });
  // With 4 workers, a ninth pending image makes the caller put out the oldest before it goes on.
  while (work_.pending() > work_.workers() * kQueuedPerWorker) {
    PutOldest();
  }
}

void GifEncoder::CodeNow(std::unique_ptr<Image> image, std::vector<std::uint8_t>& out) {
  // The queued images come earlier in the file, and the coder used below belongs to a worker as
  // well, so the queue has to be empty first.
  while (!coding_.empty()) {
    PutOldest();
  }
  image->code = coders_.front()->Code(image->pixels);
  Put(*image, out);
}

void GifEncoder::PutOldest() {
  // Queue adds to work_ and coding_ together, so the oldest job is the front image; its code may
  // be read only after this call.
  work_.TakeOldest();
  const std::unique_ptr<Image> image = std::move(coding_.front());
  coding_.pop_front();
  Put(*image, images_);
}

void GifEncoder::Put(Image& image, std::vector<std::uint8_t>& out) {
  const GifImageCode& code = image.code;
  if (code.transparent) {
    // The clear entry can lie past the colours taken, and the table must still reach it: clear
    // entry 16 asks for 17 entries, which makes a table of 32. This has to come before Bits()
    // sizes a local table below.
    image.table->Reserve(code.clear_entry + 1);
  }
  out.insert(out.end(), {kExtension, kGraphicControl, 4});
  out.push_back(kKeepPreviousImage | (code.transparent ? kHasTransparency : 0));
  PutWord(out, image.delay);
  out.insert(out.end(), {code.clear_entry, 0});
  out.push_back(kImageSeparator);
  PutWord(out, image.area.left);
  PutWord(out, image.area.top);
  PutWord(out, image.area.width);
  PutWord(out, image.area.height);
  if (image.own_table) {
    out.push_back(static_cast<std::uint8_t>(kHasTable | (image.table->Bits() - 1)));
    image.table->Write(out);
  } else {
    out.push_back(0);  // no table of its own, not interlaced
  }
  out.insert(out.end(), code.data.begin(), code.data.end());
}

}  // namespace adcrawl::exporting
