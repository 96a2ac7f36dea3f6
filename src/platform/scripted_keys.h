#pragma once

#include <cstdint>
#include <vector>

#include "platform/host_interfaces.h"

namespace adcrawl::platform {

// Bytes the keyboard sends once a given number of retraces has begun. Several
// bytes due by the same read leave only the last one in the controller.
class ScriptedKeys final : public KeySource {
 public:
  struct Event {
    std::uint64_t after_retraces;
    std::uint8_t scan_code;
  };

  ScriptedKeys() = default;
  explicit ScriptedKeys(std::vector<Event> events);

  std::uint8_t LastByte(std::uint64_t retraces_begun, std::uint8_t held) override;

 private:
  std::vector<Event> events_;  // in the order the keyboard sends them
  std::size_t next_ = 0;
};

}  // namespace adcrawl::platform
