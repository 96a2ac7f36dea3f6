#pragma once

#include <string>

#include "hosts/capture/output/output_file.h"
#include "hosts/export/gif_encoder.h"
#include "hosts/export/ordered_work.h"

namespace adcrawl::capture {

// The GIF of the frames at a path. Without a single frame nothing is written.
class GifWriter final : public FrameConsumer {
 public:
  GifWriter(const std::string& path, std::uint64_t first_frame, GifTiming timing,
            Enlargement enlargement)
      : file_(path), encoder_(first_frame, timing, enlargement, EncodingThreads()) {}

  void Add(std::uint64_t crawl_frame, platform::ScreenPixels pixels,
           const platform::Palette& palette) override {
    encoder_.Add(crawl_frame, pixels, palette);
  }
  void Finish() override;
  void Commit() override;

 private:
  OutputFile file_;
  GifEncoder encoder_;
};

}  // namespace adcrawl::capture
