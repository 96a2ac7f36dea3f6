#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "hosts/term/terminal_size.h"

namespace adcrawl::term {

// What the terminal said of itself in answer to the queries.
struct TerminalAnswers {
  bool attributes = false;  // the primary device attributes: a terminal is there
  bool sixel = false;
  bool kitty_graphics = false;
  TerminalSize size;  // as far as it was told: cells, window pixels
  int cell_width = 0;
  int cell_height = 0;
};

// The queries, sent at once: kitty graphics, window pixels, cell pixels,
// cells, and last the primary device attributes, which every terminal
// answers, after all the others it answers.
inline constexpr std::string_view kQueries =
    "\x1b_Gi=31,s=1,v=1,a=q,t=d,f=24;AAAA\x1b\\"
    "\x1b[14t\x1b[16t\x1b[18t\x1b[c";

// Tells the terminal's answers from key presses in what it sends. Every byte
// that is not part of an answer is a key, an escape sequence included; an
// escape that ends what was read is a key too (a lone ESC ends the crawl at
// once), unless `answers_due`, while the answers may still be on their way:
// then it is a key once a read finds nothing more (Quiet).
class ReplyReader {
 public:
  void Feed(std::string_view bytes, bool answers_due);
  // Nothing more came: an escape left waiting for its answer was a key.
  void Quiet();
  // No answer is due any more: every byte from now on is a key, and so is
  // what was left unfinished (Alt with P, _ or [ begins what an answer would).
  void AnswersOver();

  bool KeyPressed() const { return key_pressed_; }
  const TerminalAnswers& answers() const { return answers_; }

 private:
  enum class State { kGround, kEscape, kControl, kString, kStringEscape };
  void Control(const std::string& sequence);
  void String(const std::string& body);

  State state_ = State::kGround;
  std::string sequence_;
  bool key_pressed_ = false;
  bool answers_over_ = false;
  TerminalAnswers answers_;
};

}  // namespace adcrawl::term
