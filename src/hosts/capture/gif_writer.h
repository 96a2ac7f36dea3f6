#pragma once

#include <string>

#include "hosts/capture/file_if_written.h"
#include "hosts/capture/output/output.h"
#include "hosts/export/gif_encoder.h"
#include "hosts/export/ordered_work.h"

namespace adcrawl::capture {

// The GIF of the frames at a path. Without a single frame nothing is written.
// Its images wait on disk, not in memory, for the header and colour table that
// come before them and are known only at the end.
class GifWriter final : public exporting::FrameConsumer {
 public:
  GifWriter(const std::string& path, std::uint64_t first_frame, exporting::GifTiming timing,
            exporting::Enlargement enlargement)
      : file_(path),
        spool_(file_.file()),
        encoder_(first_frame, timing, enlargement, exporting::EncodingThreads()) {}

  void Add(std::uint64_t crawl_frame, platform::ScreenPixels pixels,
           const platform::Palette& palette) override;
  void Finish() override;
  void Commit() override { file_.Commit(); }
  void Revert() override { file_.Revert(); }

 private:
  FileIfWritten file_;
  SpoolFile spool_;
  exporting::GifEncoder encoder_;
};

}  // namespace adcrawl::capture
