#pragma once

#include <optional>
#include <string>

#include "hosts/capture/file_if_written.h"
#include "hosts/export/frame_consumer.h"

namespace adcrawl::capture {

// The palette the frames were shown with, as the DAC holds it: red, green,
// blue per entry, each 0..63. Without a frame there is nothing to write.
class PaletteWriter final : public exporting::FrameConsumer {
 public:
  explicit PaletteWriter(const std::string& path) : file_(path) {}
  void Add(std::uint64_t, platform::ScreenPixels, const platform::Palette& palette) override {
    palette_ = palette;
  }
  void Finish() override;
  void Commit() override { file_.Commit(); }
  void Revert() override { file_.Revert(); }
  // The program sets its palette before the first frame, once: any frame shows it.
  Frames FramesNeeded(Frames recorded) const override { return {recorded.last + 1, recorded.last}; }

 private:
  FileIfWritten file_;
  std::optional<platform::Palette> palette_;
};

}  // namespace adcrawl::capture
