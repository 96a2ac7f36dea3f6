#pragma once

#include <string>

#include "hosts/capture/output/output.h"
#include "hosts/export/frame_consumer.h"

namespace adcrawl::capture {

// The program's icon as an RGBA PNG of size x size pixels. It is drawn from a
// run of its own, so the recorded frames do not matter; like every export it
// is put in place only with the others, once the recording has succeeded.
class IconWriter final : public exporting::FrameConsumer {
 public:
  IconWriter(const std::string& path, int size) : file_(path), size_(size) {}

  void Add(std::uint64_t /*crawl_frame*/, platform::ScreenPixels /*pixels*/,
           const platform::Palette& /*palette*/) override {}
  void Finish() override;
  void Commit() override { file_.Commit(); }
  void Revert() override { file_.Revert(); }
  Frames FramesNeeded(Frames recorded) const override { return {recorded.last + 1, recorded.last}; }

 private:
  OutputFile file_;
  int size_;
};

}  // namespace adcrawl::capture
