/*
 * Plays back timed bytes: the constructor sorts them once, so LastByte only moves next_ forward
 * past those due.
 */
#include "platform/scripted_keys.h"

#include <algorithm>
#include <utility>

namespace adcrawl::platform {

ScriptedKeys::ScriptedKeys(std::vector<Event> events) : events_(std::move(events)) {
  // Stable, so bytes due at the same retrace keep their given order.
  std::stable_sort(events_.begin(), events_.end(), [](const Event& a, const Event& b) {
    return a.after_retraces < b.after_retraces;
  });
}

std::uint8_t ScriptedKeys::LastByte(std::uint64_t retraces_begun, std::uint8_t held) {
  while (next_ < events_.size() && events_[next_].after_retraces <= retraces_begun) {
    held = events_[next_++].scan_code;
  }
  return held;
}

}  // namespace adcrawl::platform
