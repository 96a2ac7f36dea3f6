#include "hosts/term/terminal_modes.h"

#include <fcntl.h>
#include <unistd.h>

#include <chrono>
#include <functional>

namespace adcrawl::term {
namespace {

constexpr std::string_view kEnter = "\x1b[?1049h\x1b[?25l\x1b[?7l\x1b[0m";
// CAN ends any control sequence or string a cut-short picture left open.
constexpr std::string_view kCancel = "\x18\x1b\\";
constexpr std::string_view kLeave = "\x1b[0m\x1b[?7h\x1b[?25h\x1b[?1049l";
// A terminal that takes nothing for this long is left as it is.
constexpr auto kLeaveTimeout = std::chrono::seconds(2);

std::function<bool()> LateAfter(std::chrono::steady_clock::duration wait) {
  const auto until = std::chrono::steady_clock::now() + wait;
  return [until] { return std::chrono::steady_clock::now() > until; };
}

}  // namespace

void TerminalModes::Enter() {
  if (entered_) {
    return;
  }
  termios modes{};
  if (::tcgetattr(link_.input(), &modes) == 0) {
    saved_ = modes;
    cfmakeraw(&modes);
    modes.c_cc[VMIN] = 1;
    modes.c_cc[VTIME] = 0;
    ::tcsetattr(link_.input(), TCSANOW, &modes);
  }
  input_flags_ = ::fcntl(link_.input(), F_GETFL);
  output_flags_ = ::fcntl(link_.output(), F_GETFL);
  ::fcntl(link_.input(), F_SETFL, input_flags_ | O_NONBLOCK);
  ::fcntl(link_.output(), F_SETFL, output_flags_ | O_NONBLOCK);
  entered_ = true;
  // A stalled link (after a stop, what was sent before may fill it) holds up
  // no stop signal for long.
  link_.Write(kEnter, LateAfter(kLeaveTimeout));
}

void TerminalModes::Leave(bool cut_short) {
  if (!entered_) {
    return;
  }
  entered_ = false;
  const std::function<bool()> late = LateAfter(kLeaveTimeout);
  if (cut_short) {
    link_.Write(kCancel, late);
  }
  link_.Write(kLeave, late);
  if (saved_) {
    ::tcsetattr(link_.input(), TCSANOW, &*saved_);
  }
  ::fcntl(link_.input(), F_SETFL, input_flags_);
  ::fcntl(link_.output(), F_SETFL, output_flags_);
}

}  // namespace adcrawl::term
