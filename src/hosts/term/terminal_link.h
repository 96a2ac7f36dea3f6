#pragma once

#include <termios.h>

#include <atomic>
#include <chrono>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

#include "hosts/term/terminal_size.h"

namespace adcrawl::term {

// The connection to the terminal: standard input and output, written without
// ever blocking, so a slow or stalled link holds up nothing but the writer.
// Once the caller has hung up (end of input, EIO, EPIPE) nothing more is
// written.
class TerminalLink {
 public:
  TerminalLink(int input, int output) : input_(input), output_(output) {}

  // Writes all of `bytes`, waiting for room as long as it takes, unless the
  // caller hangs up or `give_up` says so first. Whether all went.
  bool Write(std::string_view bytes, const std::function<bool()>& give_up = {});
  // Appends what the terminal sent within `wait` (nothing: what is there now).
  void Read(std::string& into, std::chrono::milliseconds wait = {});

  bool HungUp() const { return hung_up_.load(); }
  // Whether input is a terminal: its modes and size are then the kernel's to tell.
  bool InputIsTerminal() const;
  // The size the kernel knows, where input or output is a terminal.
  std::optional<TerminalSize> KernelSize() const;

  int input() const { return input_; }
  int output() const { return output_; }

 private:
  int input_;
  int output_;
  std::atomic<bool> hung_up_{false};
};

}  // namespace adcrawl::term
