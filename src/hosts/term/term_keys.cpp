#include "hosts/term/term_keys.h"

#include "hosts/term/term_signals.h"
#include "platform/real_time_clock.h"

namespace adcrawl::term {
namespace {

constexpr std::uint8_t kEscapeMake = 0x01;
constexpr std::uint8_t kEscapeBreak = 0x81;
// Two seconds from the start.
constexpr std::uint64_t kLateAnswersRetraces = 140;

}  // namespace

TermKeys::TermKeys(TerminalLink& link, ReplyReader& replies, std::optional<std::uint64_t> seconds)
    : link_(link), replies_(replies) {
  if (seconds) {
    last_retrace_ = *seconds * platform::kRetracesPerKilosecond / 1000;
  }
}

std::uint8_t TermKeys::LastByte(std::uint64_t retraces_begun, std::uint8_t held) {
  read_.clear();
  link_.Read(read_);
  // Answers that come after the time-out, over a slow link, may still be on
  // their way, in pieces, for a while.
  const bool answers_due = !replies_.answers().attributes && retraces_begun < kLateAnswersRetraces;
  if (!answers_due) {
    replies_.AnswersOver();
  }
  if (read_.empty()) {
    replies_.Quiet();
  } else {
    replies_.Feed(read_, answers_due);
  }
  const bool ends = replies_.KeyPressed() || StopRequested() || link_.HungUp() ||
                    (last_retrace_ && retraces_begun >= *last_retrace_);
  if (ends && !pressed_) {
    pressed_ = true;
    queue_.Send(kEscapeMake);
    queue_.Send(kEscapeBreak);
  }
  return queue_.LastByte(retraces_begun, held);
}

}  // namespace adcrawl::term
