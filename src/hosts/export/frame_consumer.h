#pragma once

#include <cstdint>

#include "platform/host_interfaces.h"

namespace adcrawl::exporting {

// One export fed with the recorded frames in order. What it writes to a file
// shows at the file's path only once it is committed; an export destroyed
// without that leaves nothing behind.
class FrameConsumer {
 public:
  virtual ~FrameConsumer() = default;
  // Crawl frame `crawl_frame`: platform::kVisibleBytes palette indices and the
  // palette the screen showed them with.
  virtual void Add(std::uint64_t crawl_frame, platform::ScreenPixels pixels,
                   const platform::Palette& palette) = 0;
  // After the last frame of a run that succeeded: completes the export, with
  // all that can still fail short of putting it in place.
  virtual void Finish() = 0;
  // Once every export has finished: puts it in place, with the others.
  virtual void Commit() {}
  // Takes a Commit back, when a later export could not be put in place: what
  // was at its path before is there again.
  virtual void Revert() {}
  // Which of the crawl frames first..last it needs: all of them, unless it
  // takes only some; none (first past last) where any one frame will do.
  struct Frames {
    std::uint64_t first;
    std::uint64_t last;
  };
  virtual Frames FramesNeeded(Frames recorded) const { return recorded; }
};

}  // namespace adcrawl::exporting
