#pragma once

#include <array>
#include <string>
#include <vector>

#include "hosts/capture/frame_consumer.h"
#include "hosts/capture/output_file.h"

namespace adcrawl::capture {

inline constexpr std::size_t kRgbFrameBytes = platform::kVisibleBytes * 3;

// The frames back to back, each its platform::kVisibleBytes palette indices.
class RawWriter final : public FrameConsumer {
 public:
  explicit RawWriter(const std::string& path) : file_(path) {}
  void Add(std::uint64_t crawl_frame, platform::ScreenPixels pixels,
           const platform::Palette& palette) override;
  void Finish() override { file_.Finish(); }
  void Commit() override { file_.Commit(); }

 private:
  OutputFile file_;
};

// The frames back to back as 24-bit RGB, kRgbFrameBytes each, for video encoders.
class RgbWriter final : public FrameConsumer {
 public:
  // One byte to spare past the frame, for the last pixel's fourth byte.
  explicit RgbWriter(const std::string& path) : file_(path), rgb_(kRgbFrameBytes + 1) {}
  void Add(std::uint64_t crawl_frame, platform::ScreenPixels pixels,
           const platform::Palette& palette) override;
  void Finish() override { file_.Finish(); }
  void Commit() override { file_.Commit(); }

 private:
  OutputFile file_;
  // Each palette index's 8-bit red, green and blue in its first three bytes,
  // made again only when the palette changes.
  std::array<std::uint32_t, platform::kPaletteEntries> colours_{};
  platform::Palette palette_{};
  bool have_colours_ = false;
  std::vector<std::uint8_t> rgb_;
};

}  // namespace adcrawl::capture
