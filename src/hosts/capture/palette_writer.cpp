/*
 * Writes the palette of the last frame added, and finishes the file even without one.
 */
#include "hosts/capture/palette_writer.h"

namespace adcrawl::capture {

void PaletteWriter::Finish() {
  if (palette_) {
    file_.Write(palette_->data(), palette_->size());
  }
  file_.Finish();
}

}  // namespace adcrawl::capture
