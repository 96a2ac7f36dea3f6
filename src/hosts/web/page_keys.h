#pragma once

#include <cstdint>
#include <deque>

#include "platform/host_interfaces.h"

namespace adcrawl::web {

// The page's key presses and releases, and clicks and taps on the picture, as
// the bytes the keyboard sends, queued until the program reads the data port.
class PageKeys final : public platform::KeySource {
 public:
  void Send(std::uint8_t scan_code) { queued_.push_back(scan_code); }

  // The queued bytes up to and including the next press: a press and release
  // both queued between two reads would otherwise leave only the release, so a
  // press waits to be read as the window's keyboard does.
  std::uint8_t LastByte(std::uint64_t retraces_begun, std::uint8_t held) override;

 private:
  std::deque<std::uint8_t> queued_;
};

}  // namespace adcrawl::web
