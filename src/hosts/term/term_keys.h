#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "hosts/term/terminal_link.h"
#include "hosts/term/terminal_replies.h"
#include "platform/key_queue.h"

namespace adcrawl::term {

// The keyboard of the emulated PC: any byte the caller types presses a key,
// and so do a stop signal, the caller hanging up and the end of --seconds.
// Polled at each read of the data port, once a frame.
class TermKeys final : public platform::KeySource {
 public:
  TermKeys(TerminalLink& link, ReplyReader& replies, std::optional<std::uint64_t> seconds);

  std::uint8_t LastByte(std::uint64_t retraces_begun, std::uint8_t held) override;

 private:
  TerminalLink& link_;
  ReplyReader& replies_;
  std::optional<std::uint64_t> last_retrace_;  // the one at which --seconds ends it
  platform::KeyQueue queue_;
  bool pressed_ = false;
  std::string read_;
};

}  // namespace adcrawl::term
