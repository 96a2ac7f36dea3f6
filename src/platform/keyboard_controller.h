#pragma once

#include <cstdint>

#include "platform/host_interfaces.h"
#include "platform/scan_codes.h"

namespace adcrawl::platform {

inline constexpr std::uint16_t kKeyboardDataPort = 0x60;
// The release of Enter: the key that started the program is coming up as it loads.
inline constexpr std::uint8_t kEnterReleased = BreakCode(kEnterMakeCode);

// The controller's data port holds the last byte the keyboard sent; reading it
// takes nothing away.
class KeyboardController {
 public:
  explicit KeyboardController(KeySource& keys) : keys_(keys) {}

  std::uint8_t ReadData(std::uint64_t retraces_begun) {
    last_byte_ = keys_.LastByte(retraces_begun, last_byte_);
    return last_byte_;
  }

 private:
  KeySource& keys_;
  std::uint8_t last_byte_ = kEnterReleased;
};

}  // namespace adcrawl::platform
