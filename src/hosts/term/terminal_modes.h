#pragma once

#include <termios.h>

#include <optional>
#include <string_view>

#include "hosts/term/terminal_link.h"

namespace adcrawl::term {

// The terminal as the crawl wants it, and as it was: the alternate screen, the
// cursor hidden, no line wrap, raw input and non-blocking descriptors while
// Entered; Leave gives back the main screen, the cursor, the attributes, the
// wrap, the termios and the descriptors' flags as they were at Enter.
class TerminalModes {
 public:
  explicit TerminalModes(TerminalLink& link) : link_(link) {}
  ~TerminalModes() { Leave(); }
  TerminalModes(const TerminalModes&) = delete;
  TerminalModes& operator=(const TerminalModes&) = delete;

  void Enter();
  // `cut_short`: a picture was left unfinished, whose sequence is cancelled first.
  void Leave(bool cut_short = false);
  bool entered() const { return entered_; }

 private:
  TerminalLink& link_;
  bool entered_ = false;
  std::optional<termios> saved_;
  int input_flags_ = 0;
  int output_flags_ = 0;
};

}  // namespace adcrawl::term
