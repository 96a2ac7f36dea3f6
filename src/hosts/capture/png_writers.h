#pragma once

#include <array>
#include <deque>
#include <memory>
#include <string>
#include <vector>

#include "hosts/capture/file_if_written.h"
#include "hosts/capture/output/output.h"
#include "hosts/export/frame_consumer.h"
#include "hosts/export/frame_png_encoder.h"
#include "hosts/export/image_scaling.h"
#include "hosts/export/ordered_work.h"

namespace adcrawl::capture {

// One PNG per frame in a folder, named by crawl frame number so that the names
// sort in frame order, several frames encoded at once. The frames are made in
// a private folder and moved into the folder, made if missing, only at the
// commit.
class PngSequenceWriter final : public exporting::FrameConsumer {
 public:
  PngSequenceWriter(const std::string& folder, std::uint64_t first_frame, std::uint64_t last_frame,
                    exporting::Enlargement enlargement);

  void Add(std::uint64_t crawl_frame, platform::ScreenPixels pixels,
           const platform::Palette& palette) override;
  void Finish() override;
  void Commit() override { folder_.Commit(); }
  void Revert() override { folder_.Revert(); }

  // The file name of crawl frame `crawl_frame` when the last is `last_frame`.
  static std::string FileName(std::uint64_t crawl_frame, std::uint64_t last_frame);
  // Whether `name` is the file of one of the frames first_frame..last_frame.
  static bool NamesFrame(const std::string& name, std::uint64_t first_frame,
                         std::uint64_t last_frame);

 private:
  struct Frame {
    std::unique_ptr<OutputFile> file;
    std::array<std::uint8_t, platform::kVisibleBytes> pixels;
    platform::Palette palette;
    std::vector<std::uint8_t> png;
  };
  // Writes the oldest frame once it is encoded.
  void WriteOldest();

  PrivateFolder folder_;
  std::uint64_t last_frame_;
  std::vector<std::unique_ptr<exporting::FramePngEncoder>> encoders_;  // one a worker
  std::deque<std::unique_ptr<Frame>> frames_;  // given to work_, oldest first
  // Last, so that its threads are done before what they use goes.
  exporting::OrderedWork work_;
};

// A single still of one crawl frame.
class PngStillWriter final : public exporting::FrameConsumer {
 public:
  PngStillWriter(const std::string& path, std::uint64_t crawl_frame,
                 exporting::Enlargement enlargement)
      : file_(path), crawl_frame_(crawl_frame), encoder_(enlargement) {}

  void Add(std::uint64_t crawl_frame, platform::ScreenPixels pixels,
           const platform::Palette& palette) override;
  void Finish() override { file_.Finish(); }
  void Commit() override { file_.Commit(); }
  void Revert() override { file_.Revert(); }
  Frames FramesNeeded(Frames /*recorded*/) const override { return {crawl_frame_, crawl_frame_}; }

 private:
  FileIfWritten file_;
  std::uint64_t crawl_frame_;
  exporting::FramePngEncoder encoder_;
};

}  // namespace adcrawl::capture
