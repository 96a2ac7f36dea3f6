/*
 * Sorts the terminal's input into answers and key presses, a byte at a time. Feed keeps its state
 * and the sequence so far between calls, so an answer may come in pieces; a finished one goes to
 * Control or String, which fill answers_. A control sequence that is no answer counts as a key,
 * while an unknown string is dropped. Nothing here clears key_pressed_ once it is set.
 */
#include "hosts/term/terminal_replies.h"

#include <sstream>
#include <vector>

namespace adcrawl::term {
namespace {

constexpr char kEscape = '\x1b';
constexpr char kBell = '\x07';

// Digits, ';' and '?' lie below this range, so they stay inside a sequence; in ESC [ A the 'A'
// ends it.
bool IsFinal(char c) { return c >= 0x40 && c <= 0x7e; }

// "4;600;800" gives 4, 600, 800. An empty part counts as 0, and one that is no number or overflows
// as -1, so the parts after it keep their places.
std::vector<int> Numbers(const std::string& text) {
  std::vector<int> numbers;
  std::stringstream stream(text);
  for (std::string part; std::getline(stream, part, ';');) {
    try {
      numbers.push_back(part.empty() ? 0 : std::stoi(part));
    } catch (const std::exception&) {
      numbers.push_back(-1);
    }
  }
  return numbers;
}

}  // namespace

void ReplyReader::Feed(std::string_view bytes, bool answers_due) {
  // Once the answers are over nothing is parsed, so even a late answer counts as a key.
  if (answers_over_ && !bytes.empty()) {
    key_pressed_ = true;
    return;
  }
  for (const char c : bytes) {
    switch (state_) {
      case State::kGround:
        if (c == kEscape) {
          state_ = State::kEscape;
        } else {
          key_pressed_ = true;
        }
        break;
      case State::kEscape:
        sequence_.clear();
        if (c == '[') {
          state_ = State::kControl;
        } else if (c == '_' || c == 'P') {
          state_ = State::kString;
          sequence_ += c;
        } else {
          key_pressed_ = true;  // Alt with a key, or ESC twice
          state_ = c == kEscape ? State::kEscape : State::kGround;
        }
        break;
      case State::kControl:
        sequence_ += c;
        if (IsFinal(c)) {
          Control(sequence_);
          state_ = State::kGround;
        }
        break;
      case State::kString:
        if (c == kEscape) {
          state_ = State::kStringEscape;
        } else if (c == kBell) {
          String(sequence_);
          state_ = State::kGround;
        } else {
          sequence_ += c;
        }
        break;
      case State::kStringEscape:
        String(sequence_);
        state_ = c == '\\' ? State::kGround : State::kEscape;
        if (state_ == State::kEscape) {
          sequence_.clear();
        }
        break;
    }
  }
  // The Escape key sends the same byte that starts a sequence; only what follows tells them apart.
  // With no answer due, an ESC that ends the read is the key.
  if (state_ == State::kEscape && !answers_due) {
    key_pressed_ = true;
    state_ = State::kGround;
  }
}

// TermKeys calls this when a poll read nothing: an ESC with silence after it was the key itself.
void ReplyReader::Quiet() {
  if (state_ == State::kEscape) {
    key_pressed_ = true;
    state_ = State::kGround;
  }
}

// May be called at every poll: the first call settles a half-read sequence as a key, and later
// ones find the ground state.
void ReplyReader::AnswersOver() {
  answers_over_ = true;
  if (state_ != State::kGround) {
    key_pressed_ = true;
    state_ = State::kGround;
  }
}

void ReplyReader::Control(const std::string& sequence) {
  const char final = sequence.back();
  const std::string body = sequence.substr(0, sequence.size() - 1);
  if (final == 'c' && !body.empty() && body[0] == '?') {
    answers_.attributes = true;
    const std::vector<int> attributes = Numbers(body.substr(1));
    // Counts from 1, as the first number is not a feature: "?62;4c" sets sixel, "?4c" does not.
    for (std::size_t n = 1; n < attributes.size(); ++n) {
      answers_.sixel = answers_.sixel || attributes[n] == 4;
    }
    return;
  }
  if (final == 't') {
    const std::vector<int> numbers = Numbers(body);
    // Height comes before width, so "8;24;80t" means 24 rows of 80 columns. Zeros and the -1 of an
    // unreadable part are refused here.
    if (numbers.size() == 3 && numbers[1] > 0 && numbers[2] > 0) {
      switch (numbers[0]) {
        case 4:
          answers_.size.height_pixels = numbers[1];
          answers_.size.width_pixels = numbers[2];
          return;
        case 6:
          answers_.cell_height = numbers[1];
          answers_.cell_width = numbers[2];
          return;
        case 8:
          answers_.size.rows = numbers[1];
          answers_.size.columns = numbers[2];
          return;
        default:
          break;
      }
    }
  }
  key_pressed_ = true;  // a cursor key, a function key
}

// Feed keeps the introducer as the first character, so a string begun with 'P' cannot match "_G".
void ReplyReader::String(const std::string& body) {
  // Kitty's answer: "Gi=31;OK", or an error in place of OK.
  if (body.rfind("_G", 0) == 0 && body.find("i=31") != std::string::npos) {
    answers_.kitty_graphics = answers_.kitty_graphics || body.find(";OK") != std::string::npos;
  }
}

}  // namespace adcrawl::term
