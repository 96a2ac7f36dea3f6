#pragma once

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <functional>
#include <optional>
#include <vector>

#include "hosts/export/frame_consumer.h"
#include "platform/pc.h"
#include "text/own_message.h"

namespace adcrawl::exporting {

// Which crawl frames to record from one run of the program.
struct Recording {
  std::uint64_t first_frame = 0;
  std::uint64_t frame_count = 0;
  std::optional<std::uint64_t> key_after_frame;  // a key goes down after this frame
  std::size_t free_store_bytes = platform::kDefaultFreeStoreBytes;
  std::optional<OwnMessage> own_message = std::nullopt;  // the built-in message without one
};

// The frames a recording yields: the count wins over a key that would come later.
std::uint64_t RecordedFrames(const Recording& recording);

// Runs the program on the simulated clock, unchanged, and hands each recorded
// frame to every consumer as the screen showed it. The program's console
// writes to `console_stream`. Returns the program's exit status; a run the
// recording stopped counts as 0. `at_each_retrace` runs before each picture is
// taken; what it throws ends the run and comes out of Record. A skip costs at
// most one cycle, whatever its length.
int Record(const Recording& recording, const std::vector<FrameConsumer*>& consumers,
           std::FILE* console_stream, const std::function<void()>& at_each_retrace = {});

}  // namespace adcrawl::exporting
