/*
 * Drops queued bytes until a press or the last one, which it returns; an empty queue returns
 * `held`.
 */
#include "platform/key_queue.h"

#include "platform/scan_codes.h"

namespace adcrawl::platform {

std::uint8_t KeyQueue::LastByte(std::uint64_t /*retraces_begun*/, std::uint8_t held) {
  while (!queued_.empty()) {
    held = queued_.front();
    queued_.pop_front();
    if (IsMakeCode(held)) {
      break;
    }
  }
  return held;
}

}  // namespace adcrawl::platform
