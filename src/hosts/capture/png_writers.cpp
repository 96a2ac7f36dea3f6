/*
 * Encodes frames on worker threads, while their files are created and written on the caller's
 * thread in the order added. Add queues a Frame in frames_ and submits its encoding to work_;
 * WriteOldest takes one from each, so the two queues must stay in step. Finish empties both before
 * it finishes the folder. The still writer encodes its one frame directly in Add.
 */
#include "hosts/capture/png_writers.h"

#include <algorithm>
#include <charconv>
#include <cstdio>

namespace adcrawl::capture {
namespace {

// Frames queued per worker: enough to keep each busy, few enough to bound memory.
constexpr std::size_t kQueuedPerWorker = 2;
constexpr int kMinimumNumberDigits = 6;

}  // namespace

PngSequenceWriter::PngSequenceWriter(const std::string& folder, std::uint64_t first_frame,
                                     std::uint64_t last_frame, exporting::Enlargement enlargement)
    : folder_(folder,
              [first_frame, last_frame](const std::string& name) {
                return NamesFrame(name, first_frame, last_frame);
              }),
      last_frame_(last_frame),
      work_(exporting::EncodingThreads()) {
  // One encoder per worker index, so the jobs need no lock around them.
  for (std::size_t n = 0; n < work_.workers(); ++n) {
    encoders_.push_back(std::make_unique<exporting::FramePngEncoder>(enlargement));
  }
}

std::string PngSequenceWriter::FileName(std::uint64_t crawl_frame, std::uint64_t last_frame) {
  // The last frame sets the width for all: frame 42 is frame_000042.png when the last is 900, and
  // frame_0000042.png when it is 1234567.
  const int digits =
      std::max(kMinimumNumberDigits, static_cast<int>(std::to_string(last_frame).size()));
  char name[48];
  std::snprintf(name, sizeof name, "frame_%0*llu.png", digits,
                static_cast<unsigned long long>(crawl_frame));
  return name;
}

void PngSequenceWriter::Add(std::uint64_t crawl_frame, platform::ScreenPixels pixels,
                            const platform::Palette& palette) {
  // Made here, so that the folder's list of names is only ever touched by this thread.
  std::unique_ptr<OutputFile> file = folder_.Create(FileName(crawl_frame, last_frame_));
  auto frame = std::make_unique<Frame>();
  frame->file = std::move(file);
  // The job may run after Add has returned, so the frame needs pixels of its own.
  std::copy(pixels.begin(), pixels.end(), frame->pixels.begin());
  frame->palette = palette;
  // The pointer stays good while the deque changes, since the Frame itself is on the heap and is
  // freed only in WriteOldest.
  Frame* const job = frame.get();
  frames_.push_back(std::move(frame));
  work_.Submit([this, job](std::size_t worker) {
    job->png = encoders_[worker]->Encode(platform::ScreenPixels(job->pixels), job->palette);
  });
  // With 4 workers, 8 frames may wait; a ninth makes the caller write the oldest first.
  while (work_.pending() > work_.workers() * kQueuedPerWorker) {
    WriteOldest();
  }
}

void PngSequenceWriter::WriteOldest() {
  // This must come before the frame is touched: until then a worker may still be filling its png.
  work_.TakeOldest();
  const std::unique_ptr<Frame> frame = std::move(frames_.front());
  frames_.pop_front();
  frame->file->Write(frame->png.data(), frame->png.size());
}

void PngSequenceWriter::Finish() {
  while (work_.pending() > 0) {
    WriteOldest();
  }
  folder_.Finish();
}

bool PngSequenceWriter::NamesFrame(const std::string& name, std::uint64_t first_frame,
                                   std::uint64_t last_frame) {
  const std::string prefix = "frame_";
  const std::string suffix = ".png";
  if (name.size() <= prefix.size() + suffix.size() || name.rfind(prefix, 0) != 0) {
    return false;
  }
  std::uint64_t frame = 0;
  const char* last = name.data() + name.size() - suffix.size();
  const auto [end, error] = std::from_chars(name.data() + prefix.size(), last, frame);
  // Comparing with the rebuilt name checks padding and suffix too: frame_42.png parses as 42 but
  // is not frame_000042.png.
  return error == std::errc{} && end == last && frame >= first_frame && frame <= last_frame &&
         name == FileName(frame, last_frame);
}

void PngStillWriter::Add(std::uint64_t crawl_frame, platform::ScreenPixels pixels,
                         const platform::Palette& palette) {
  if (crawl_frame == crawl_frame_) {
    const std::vector<std::uint8_t>& png = encoder_.Encode(pixels, palette);
    file_.Write(png.data(), png.size());
  }
}

}  // namespace adcrawl::capture
