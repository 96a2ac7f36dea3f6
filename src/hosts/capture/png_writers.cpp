#include "hosts/capture/png_writers.h"

#include <charconv>
#include <cstdio>

namespace adcrawl::capture {
namespace {

// pHYs pixels per unit in x and y: an unstretched VGA pixel is 5 wide and 6 tall.
constexpr std::uint32_t kPixelsPerUnitX = 6;
constexpr std::uint32_t kPixelsPerUnitY = 5;
constexpr int kMinimumNumberDigits = 6;

}  // namespace

void FramePngEncoder::Write(OutputFile& file, platform::ScreenPixels pixels,
                            const platform::Palette& palette) {
  scaler_.Scale(pixels, scaled_);
  IndexedImage image{scaler_.width(), scaler_.height(), scaled_.data(), &palette};
  if (!enlargement_.aspect) {
    image.pixels_per_unit_x = kPixelsPerUnitX;
    image.pixels_per_unit_y = kPixelsPerUnitY;
  }
  const std::vector<std::uint8_t>& png = png_.Encode(image);
  file.Write(png.data(), png.size());
}

PngSequenceWriter::PngSequenceWriter(const std::string& folder, std::uint64_t first_frame,
                                     std::uint64_t last_frame, Enlargement enlargement)
    : folder_(folder,
              [first_frame, last_frame](const std::string& name) {
                return NamesFrame(name, first_frame, last_frame);
              }),
      last_frame_(last_frame),
      pool_(enlargement) {}

std::string PngSequenceWriter::FileName(std::uint64_t crawl_frame, std::uint64_t last_frame) {
  const int digits =
      std::max(kMinimumNumberDigits, static_cast<int>(std::to_string(last_frame).size()));
  char name[48];
  std::snprintf(name, sizeof name, "frame_%0*llu.png", digits,
                static_cast<unsigned long long>(crawl_frame));
  return name;
}

void PngSequenceWriter::Add(std::uint64_t crawl_frame, platform::ScreenPixels pixels,
                            const platform::Palette& palette) {
  // Made here, so that the folder's list of names is only ever touched by this thread.
  pool_.Write(folder_.Create(FileName(crawl_frame, last_frame_)), pixels, palette);
}

void PngSequenceWriter::Finish() {
  pool_.Wait();
  folder_.Finish();
}

bool PngSequenceWriter::NamesFrame(const std::string& name, std::uint64_t first_frame,
                                   std::uint64_t last_frame) {
  const std::string prefix = "frame_";
  const std::string suffix = ".png";
  if (name.size() <= prefix.size() + suffix.size() || name.rfind(prefix, 0) != 0) {
    return false;
  }
  std::uint64_t frame = 0;
  const char* last = name.data() + name.size() - suffix.size();
  const auto [end, error] = std::from_chars(name.data() + prefix.size(), last, frame);
  return error == std::errc{} && end == last && frame >= first_frame && frame <= last_frame &&
         name == FileName(frame, last_frame);
}

void PngStillWriter::Add(std::uint64_t crawl_frame, platform::ScreenPixels pixels,
                         const platform::Palette& palette) {
  if (crawl_frame == crawl_frame_) {
    encoder_.Write(file_, pixels, palette);
    written_ = true;
  }
}

void PngStillWriter::Finish() {
  if (written_) {
    file_.Finish();
  }
}

void PngStillWriter::Commit() {
  if (written_) {
    file_.Commit();
  }
}

}  // namespace adcrawl::capture
