/*
 * Draws the icon at the end of the run, encodes it as PNG and writes it to the output file; a
 * failed drawing becomes an IoError before a byte of the picture is written.
 */
#include "hosts/capture/icon_writer.h"

#include <stdexcept>
#include <vector>

#include "hosts/capture/output/output.h"
#include "hosts/export/crawl_icon.h"
#include "hosts/export/png_encoder.h"

namespace adcrawl::capture {

void IconWriter::Finish() {
  exporting::CrawlIcon picture;
  try {
    picture = exporting::DrawCrawlIcon(size_);
  } catch (const std::runtime_error& error) {
    throw IoError(std::string("cannot draw the icon: ") + error.what());
  }
  exporting::PngEncoder encoder;
  const std::vector<std::uint8_t>& png =
      encoder.Encode(exporting::RgbaImage{picture.size, picture.size, picture.rgba.data()});
  file_.Write(png.data(), png.size());
  file_.Finish();
}

}  // namespace adcrawl::capture
