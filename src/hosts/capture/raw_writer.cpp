/*
 * Appends each frame's palette indices to the file, without the palette.
 */
#include "hosts/capture/raw_writer.h"

namespace adcrawl::capture {

void RawWriter::Add(std::uint64_t, platform::ScreenPixels pixels, const platform::Palette&) {
  file_.Write(pixels.data(), pixels.size());
}

}  // namespace adcrawl::capture
