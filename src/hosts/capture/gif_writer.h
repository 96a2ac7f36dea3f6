#pragma once

#include <string>
#include <vector>

#include "hosts/capture/frame_consumer.h"
#include "hosts/capture/gif_timing.h"
#include "hosts/capture/image_scaling.h"
#include "hosts/capture/lzw_encoder.h"
#include "hosts/capture/output_file.h"

namespace adcrawl::capture {

// A looping animated GIF with one global palette, taken from the first frame.
// Each image after the first holds only the rectangle that changed, with the
// unchanged pixels in it transparent when an index is free for that. Without a
// single frame there is no GIF to write.
class GifWriter final : public FrameConsumer {
 public:
  GifWriter(const std::string& path, std::uint64_t first_frame, GifTiming timing,
            Enlargement enlargement)
      : file_(path), first_frame_(first_frame), timing_(timing), scaler_(enlargement) {}

  void Add(std::uint64_t crawl_frame, platform::ScreenPixels pixels,
           const platform::Palette& palette) override;
  void Finish() override;
  void Commit() override;

 private:
  struct Rectangle {
    int left = 0;
    int top = 0;
    int width = 0;
    int height = 0;
  };

  void WriteHeader(const platform::Palette& palette);
  Rectangle ChangedRectangle() const;
  void WriteImage(const Rectangle& area, std::uint16_t delay);

  OutputFile file_;
  std::uint64_t first_frame_;
  GifTiming timing_;
  FrameScaler scaler_;
  LzwEncoder lzw_;
  bool started_ = false;
  std::vector<std::uint8_t> current_;
  std::vector<std::uint8_t> previous_;
  std::vector<std::uint8_t> area_pixels_;
  std::vector<std::uint8_t> area_unchanged_;  // 1 where the pixel may be left transparent
  std::vector<std::uint8_t> bytes_;
};

}  // namespace adcrawl::capture
