#pragma once

#include <cstdint>
#include <deque>

#include "platform/host_interfaces.h"

namespace adcrawl::platform {

// The bytes a host's keyboard has sent, queued until the program reads the
// data port. A read takes the queued bytes up to and including the next press:
// the program reads the port once a frame, and a press and its release both
// sent between two reads would otherwise leave only the release. So a press
// always waits to be read, however quick the tap.
class KeyQueue final : public KeySource {
 public:
  void Send(std::uint8_t scan_code) { queued_.push_back(scan_code); }

  std::uint8_t LastByte(std::uint64_t retraces_begun, std::uint8_t held) override;

 private:
  std::deque<std::uint8_t> queued_;
};

}  // namespace adcrawl::platform
