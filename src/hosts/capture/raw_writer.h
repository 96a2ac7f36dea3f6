#pragma once

#include <array>
#include <string>
#include <vector>

#include "hosts/capture/output/output_file.h"
#include "hosts/export/frame_consumer.h"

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
  // Two bytes to spare past the frame, for the last pair's last two.
  explicit RgbWriter(const std::string& path)
      : file_(path), pairs_(kPaletteEntries * kPaletteEntries), rgb_(kRgbFrameBytes + 2) {}
  void Add(std::uint64_t crawl_frame, platform::ScreenPixels pixels,
           const platform::Palette& palette) override;
  void Finish() override { file_.Finish(); }
  void Commit() override { file_.Commit(); }

 private:
  OutputFile file_;
  static constexpr std::size_t kPaletteEntries = platform::kPaletteEntries;
  // For each two pixels side by side, first + second * kPaletteEntries: their
  // 8-bit red, green and blue in the first six bytes, made again only when the
  // palette changes. Two pixels a step is far faster than one.
  std::vector<std::array<std::uint8_t, 8>> pairs_;
  platform::Palette palette_{};
  bool have_colours_ = false;
  std::vector<std::uint8_t> rgb_;
};

}  // namespace adcrawl::capture
