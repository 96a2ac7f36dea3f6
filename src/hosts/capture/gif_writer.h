#pragma once

#include <array>
#include <optional>
#include <string>
#include <vector>

#include "hosts/capture/frame_consumer.h"
#include "hosts/capture/gif_colour_table.h"
#include "hosts/capture/gif_timing.h"
#include "hosts/capture/image_scaling.h"
#include "hosts/capture/lzw_encoder.h"
#include "hosts/capture/output_file.h"

namespace adcrawl::capture {

// A looping animated GIF whose global colour table holds only the colours the
// frames show. Each image after the first holds only the rectangle whose
// colours changed, the unchanged pixels in it transparent when that is
// smaller. The images wait in memory until Finish, because the table, which
// comes first, is known only then. Should the frames show more than 256
// colours in all, the images from the first that does not fit on carry tables
// of their own. Without a single frame there is no GIF to write.
class GifWriter final : public FrameConsumer {
 public:
  GifWriter(const std::string& path, std::uint64_t first_frame, GifTiming timing,
            Enlargement enlargement)
      : file_(path), first_frame_(first_frame), timing_(timing), scaler_(enlargement) {}

  void Add(std::uint64_t crawl_frame, platform::ScreenPixels pixels,
           const platform::Palette& palette) override;
  void Finish() override;

 private:
  struct Rectangle {
    int left = 0;
    int top = 0;
    int width = 0;
    int height = 0;
  };
  // An image's pixels as the LZW encoder takes them.
  struct Coding {
    int code_size = 0;
    bool transparent = false;
    std::uint8_t clear_entry = 0;
  };

  GifColourTable& Table() { return local_table_ ? *local_table_ : global_table_; }
  void MapColours(platform::ScreenPixels pixels, const platform::Palette& palette);
  Rectangle ChangedRectangle() const;
  void WriteImage(const Rectangle& area, std::uint16_t delay);
  void Encode(const Coding& coding, std::vector<std::uint8_t>& out);

  OutputFile file_;
  std::uint64_t first_frame_;
  GifTiming timing_;
  FrameScaler scaler_;
  LzwEncoder lzw_;
  GifColourTable global_table_;
  std::optional<GifColourTable> local_table_;
  // The table entry of each palette index shown so far with this palette.
  platform::Palette palette_{};
  platform::Palette eight_bit_{};
  std::array<bool, GifColourTable::kCapacity> known_{};
  std::array<std::uint8_t, GifColourTable::kCapacity> entry_of_{};
  bool whole_ = true;  // the next image covers the picture, without transparency
  std::vector<std::uint8_t> entries_;   // the frame as table entries
  std::vector<std::uint8_t> current_;   // the same, enlarged
  std::vector<std::uint8_t> previous_;  // what the images so far show
  std::vector<std::uint8_t> area_pixels_;
  std::vector<std::uint8_t> area_unchanged_;  // 1 where the pixel may be left transparent
  std::vector<std::uint8_t> narrowed_;  // area_pixels_ within a narrower code
  std::vector<std::uint8_t> coded_;
  std::vector<std::uint8_t> other_coded_;
  std::vector<std::uint8_t> images_;
};

}  // namespace adcrawl::capture
