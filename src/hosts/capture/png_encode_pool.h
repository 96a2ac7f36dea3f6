#pragma once

#include <array>
#include <condition_variable>
#include <cstdint>
#include <deque>
#include <exception>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

#include "hosts/capture/output/output_file.h"
#include "hosts/export/image_scaling.h"

namespace adcrawl::capture {

class FramePngEncoder;

// Frames encoded as PNG files on a few threads at once, each file written by
// the thread that encodes it. What a thread throws comes back from the next
// Write or from Wait, on the caller's thread.
class PngEncodePool {
 public:
  explicit PngEncodePool(Enlargement enlargement);
  ~PngEncodePool();
  PngEncodePool(const PngEncodePool&) = delete;
  PngEncodePool& operator=(const PngEncodePool&) = delete;

  // Takes a copy of the frame; waits while enough frames are queued.
  void Write(std::unique_ptr<OutputFile> file, platform::ScreenPixels pixels,
             const platform::Palette& palette);
  // Until every frame given is written.
  void Wait();

 private:
  struct Job {
    std::unique_ptr<OutputFile> file;
    std::array<std::uint8_t, platform::kVisibleBytes> pixels;
    platform::Palette palette;
  };

  void Work(FramePngEncoder& encoder);
  void ThrowAnyError();

  std::mutex mutex_;
  std::condition_variable changed_;
  std::deque<std::unique_ptr<Job>> jobs_;
  std::size_t busy_ = 0;
  std::exception_ptr error_;
  bool stopping_ = false;
  std::vector<std::unique_ptr<FramePngEncoder>> encoders_;
  std::vector<std::thread> threads_;
};

}  // namespace adcrawl::capture
