/*
 * Moves each batch of encoded images to the spool as frames arrive, then assembles the GIF in
 * Finish once the encoder has completed its header.
 */
#include "hosts/capture/gif_writer.h"

namespace adcrawl::capture {

void GifWriter::Add(std::uint64_t crawl_frame, platform::ScreenPixels pixels,
                    const platform::Palette& palette) {
  encoder_.Add(crawl_frame, pixels, palette);
  const std::vector<std::uint8_t> images = encoder_.TakeImages();
  spool_.Write(images.data(), images.size());
}

void GifWriter::Finish() {
  encoder_.Finish();
  const std::vector<std::uint8_t>& gif = encoder_.gif();
  if (!gif.empty()) {
    // images_at() splits the encoder's bytes: those before it precede the spooled images, the rest
    // follow them.
    file_.Write(gif.data(), encoder_.images_at());
    spool_.CopyTo(file_.file());
    file_.Write(gif.data() + encoder_.images_at(), gif.size() - encoder_.images_at());
  }
  file_.Finish();
}

}  // namespace adcrawl::capture
