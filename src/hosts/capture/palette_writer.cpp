/*
 * Only the last frame's palette is written; without a frame the output is not committed.
 */
#include "hosts/capture/palette_writer.h"

namespace adcrawl::capture {

void PaletteWriter::Finish() {
  if (!palette_) {
    return;
  }
  file_.Write(palette_->data(), palette_->size());
  file_.Finish();
}

void PaletteWriter::Commit() {
  if (palette_) {
    file_.Commit();
  }
}

}  // namespace adcrawl::capture
