/*
 * Takes queued bytes until one below 0x80, a press; with nothing queued, `held` comes back
 * unchanged.
 */
#include "hosts/web/page_keys.h"

namespace adcrawl::web {
namespace {

constexpr std::uint8_t kBreakBit = 0x80;

}  // namespace

std::uint8_t PageKeys::LastByte(std::uint64_t /*retraces_begun*/, std::uint8_t held) {
  while (!queued_.empty()) {
    held = queued_.front();
    queued_.pop_front();
    if (held < kBreakBit) {
      break;
    }
  }
  return held;
}

}  // namespace adcrawl::web
