#pragma once

#include <cstdint>

#include "platform/host_interfaces.h"

namespace adcrawl::capture {

// One export fed with the recorded frames in order.
class FrameConsumer {
 public:
  virtual ~FrameConsumer() = default;
  // Crawl frame `crawl_frame`: platform::kVisibleBytes palette indices and the
  // palette the screen showed them with.
  virtual void Add(std::uint64_t crawl_frame, platform::ScreenPixels pixels,
                   const platform::Palette& palette) = 0;
  // After the last frame: completes the export and puts it in place.
  virtual void Finish() = 0;
};

}  // namespace adcrawl::capture
