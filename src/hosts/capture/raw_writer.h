#pragma once

#include <string>

#include "hosts/capture/output/output.h"
#include "hosts/export/frame_consumer.h"
#include "hosts/export/rgb_encoder.h"

namespace adcrawl::capture {

// The frames back to back, each its platform::kVisibleBytes palette indices.
class RawWriter final : public exporting::FrameConsumer {
 public:
  explicit RawWriter(const std::string& path) : file_(path) {}
  void Add(std::uint64_t crawl_frame, platform::ScreenPixels pixels,
           const platform::Palette& palette) override;
  void Finish() override { file_.Finish(); }
  void Commit() override { file_.Commit(); }
  void Revert() override { file_.Revert(); }

 private:
  OutputFile file_;
};

// The frames back to back as 24-bit RGB, kRgbFrameBytes each, for video encoders.
class RgbWriter final : public exporting::FrameConsumer {
 public:
  explicit RgbWriter(const std::string& path) : file_(path) {}
  void Add(std::uint64_t /*crawl_frame*/, platform::ScreenPixels pixels,
           const platform::Palette& palette) override {
    file_.Write(encoder_.Encode(pixels, palette).data(), exporting::kRgbFrameBytes);
  }
  void Finish() override { file_.Finish(); }
  void Commit() override { file_.Commit(); }
  void Revert() override { file_.Revert(); }

 private:
  OutputFile file_;
  exporting::RgbEncoder encoder_;
};

}  // namespace adcrawl::capture
