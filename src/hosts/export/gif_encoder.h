#pragma once

#include <array>
#include <deque>
#include <memory>
#include <optional>
#include <vector>

#include "hosts/export/frame_consumer.h"
#include "hosts/export/gif_colour_table.h"
#include "hosts/export/gif_image_coder.h"
#include "hosts/export/gif_timing.h"
#include "hosts/export/image_scaling.h"
#include "hosts/export/ordered_work.h"

namespace adcrawl::exporting {

// A looping animated GIF whose global colour table holds only the colours the
// frames show. Each image after the first holds only the rectangle whose
// colours changed, the unchanged pixels in it free to be transparent. The
// table, which comes first, is known only at Finish, and so the first image is
// encoded last, once every colour has its entry; the images after it can be
// taken away as they are made (TakeImages), so that the memory a GIF needs
// does not grow with its frames. Should the frames show more than 256 colours
// in all, the images from the first that does not fit on carry tables of
// their own.
//
// The images are coded on `threads` threads (none: on the caller's), which
// changes nothing in the bytes: each image's area is taken from the colour
// table in frame order, and the codes are put together in that order.
class GifEncoder final : public FrameConsumer {
 public:
  GifEncoder(std::uint64_t first_frame, GifTiming timing, Enlargement enlargement,
             std::size_t threads = 0);

  void Add(std::uint64_t crawl_frame, platform::ScreenPixels pixels,
           const platform::Palette& palette) override;
  // The images made so far that have not been taken, in order; they belong
  // in the file at images_at(), before any still to come.
  std::vector<std::uint8_t> TakeImages();
  // Puts the file together in gif(), with the images not taken.
  void Finish() override;
  // The GIF's bytes after Finish, less the images taken; empty without a
  // single frame, as there is no GIF to write then.
  const std::vector<std::uint8_t>& gif() const { return gif_; }
  // Where in gif() the images taken belong: after the header, the table and
  // the first image.
  std::size_t images_at() const { return images_at_; }

 private:
  struct Rectangle {
    int left = 0;
    int top = 0;
    int width = 0;
    int height = 0;
  };
  // What an image shows: `now` over `before`, or all of `now` when that is
  // null, each a screen of colour ids, enlarged.
  struct Change {
    const std::uint8_t* now = nullptr;
    const std::uint8_t* before = nullptr;
    Rectangle area;
    std::uint16_t delay = 0;
  };
  // An image on its way: its area taken from `table`, then coded.
  struct Image {
    GifColourTable* table = nullptr;
    bool own_table = false;
    Rectangle area;
    std::uint16_t delay = 0;
    GifImageArea pixels;
    GifImageCode code;
  };

  void MapColours(platform::ScreenPixels pixels, const platform::Palette& palette);
  // Marks the palette indices the `rows` marked show.
  static void MarkUsed(platform::ScreenPixels pixels,
                       const std::array<bool, platform::kScreenHeight>& rows,
                       std::array<bool, GifColourTable::kCapacity>& used);
  Rectangle ChangedRectangle() const;
  std::unique_ptr<Image> TakeArea(GifColourTable& table, bool own_table, const Change& change);
  // Codes the image on a worker, or at once, and its bytes go after the
  // images before it into `out`.
  void Queue(std::unique_ptr<Image> image);
  void CodeNow(std::unique_ptr<Image> image, std::vector<std::uint8_t>& out);
  void PutOldest();
  static void Put(Image& image, std::vector<std::uint8_t>& out);

  std::uint64_t first_frame_;
  GifTiming timing_;
  FrameScaler scaler_;
  GifColourTable global_table_;
  std::optional<GifColourTable> local_table_;
  // The colour id of each palette index shown so far with this palette.
  platform::Palette palette_{};
  platform::Palette eight_bit_{};
  std::array<bool, GifColourTable::kCapacity> known_{};
  std::array<std::uint8_t, GifColourTable::kCapacity> id_of_{};
  bool shown_ = false;
  bool whole_ = false;  // the next image covers the picture, without transparency
  // Screens of pixels, not enlarged: the images read them through scaler_.
  std::vector<std::uint8_t> shown_pixels_;       // the last frame shown, as palette indices
  std::vector<std::uint8_t> ids_;                // the frame as colour ids
  std::vector<std::uint8_t> previous_;           // what the images so far show
  std::vector<std::uint8_t> first_;              // the first image, encoded at Finish
  std::vector<FrameScaler::ColumnRun> columns_;  // an area's columns, by screen column
  std::uint16_t first_delay_ = 0;
  std::vector<std::uint8_t> images_;
  std::vector<std::uint8_t> gif_;
  std::size_t images_at_ = 0;
  std::vector<std::unique_ptr<GifImageCoder>> coders_;  // one a worker
  std::deque<std::unique_ptr<Image>> coding_;           // given to work_, oldest first
  // Last, so that its threads are done before what they use goes.
  OrderedWork work_;
};

}  // namespace adcrawl::exporting
