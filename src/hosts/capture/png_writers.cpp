#include "hosts/capture/png_writers.h"

#include <cstdio>
#include <system_error>

#include "hosts/capture/io_error.h"

namespace adcrawl::capture {
namespace {

// Pixels per unit across and down: an unstretched VGA pixel is 5 wide and 6 tall.
constexpr std::uint32_t kVgaPixelsAcross = 6;
constexpr std::uint32_t kVgaPixelsDown = 5;
constexpr int kMinimumNumberDigits = 6;

}  // namespace

void FramePngEncoder::Write(OutputFile& file, platform::ScreenPixels pixels,
                            const platform::Palette& palette) {
  scaler_.Scale(pixels, scaled_);
  IndexedImage image{scaler_.width(), scaler_.height(), scaled_.data(), &palette};
  if (!enlargement_.aspect) {
    image.pixels_per_unit_x = kVgaPixelsAcross;
    image.pixels_per_unit_y = kVgaPixelsDown;
  }
  const std::vector<std::uint8_t>& png = png_.Encode(image);
  file.Write(png.data(), png.size());
}

PngSequenceWriter::PngSequenceWriter(const std::string& folder, std::uint64_t last_frame,
                                     Enlargement enlargement)
    : folder_(folder), last_frame_(last_frame), encoder_(enlargement) {
  std::error_code error;
  made_folder_ = std::filesystem::create_directory(folder_, error);
  if (error) {
    throw IoError("cannot create folder " + folder + ": " + error.message());
  }
}

PngSequenceWriter::~PngSequenceWriter() {
  if (finished_) {
    return;
  }
  std::error_code ignored;
  for (const std::filesystem::path& file : written_) {
    std::filesystem::remove(file, ignored);
  }
  if (made_folder_) {
    std::filesystem::remove(folder_, ignored);
  }
}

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
  const std::filesystem::path path = folder_ / FileName(crawl_frame, last_frame_);
  OutputFile file(path.string());
  encoder_.Write(file, pixels, palette);
  file.Commit();
  written_.push_back(path);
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
    file_.Commit();
  }
}

}  // namespace adcrawl::capture
