#include "hosts/capture/gif_writer.h"

namespace adcrawl::capture {

void GifWriter::Finish() {
  encoder_.Finish();
  const std::vector<std::uint8_t>& gif = encoder_.gif();
  if (!gif.empty()) {
    file_.Write(gif.data(), gif.size());
    file_.Finish();
  }
}

void GifWriter::Commit() {
  if (!encoder_.gif().empty()) {
    file_.Commit();
  }
}

}  // namespace adcrawl::capture
