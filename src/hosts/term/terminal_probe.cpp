/*
 * Learns what the terminal can show and how large it is. Probe sends the queries and feeds what
 * comes back to the ReplyReader; ChooseMode and ResolveSize then work from the collected answers
 * alone, with no link of their own.
 */
#include "hosts/term/terminal_probe.h"

#include <algorithm>
#include <string>

namespace adcrawl::term {
namespace {

constexpr TerminalSize kAssumed{80, 24, 640, 384};

}  // namespace

void Probe(TerminalLink& link, ReplyReader& replies) {
  link.Write(kQueries);
  const auto until = std::chrono::steady_clock::now() + kAnswerTimeout;
  std::string read;
  while (!replies.answers().attributes && !replies.KeyPressed() && !link.HungUp()) {
    // The deadline is fixed, so answers in pieces do not extend it: 120 ms into the 300, a read
    // may wait 180.
    const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
        until - std::chrono::steady_clock::now());
    if (left.count() <= 0) {
      break;
    }
    read.clear();
    link.Read(read, left);
    // With answers due, an ESC at the end of a read is kept as the possible start of an answer.
    replies.Feed(read, true);
  }
}

OutputMode ChooseMode(const TerminalAnswers& answers, const char* colorterm, const char* term) {
  if (answers.kitty_graphics) {
    return OutputMode::kKitty;
  }
  if (answers.sixel) {
    return OutputMode::kSixel;
  }
  const std::string colours = colorterm != nullptr ? colorterm : "";
  if (colours == "truecolor" || colours == "24bit") {
    return OutputMode::kTrueColour;
  }
  // TERM is searched, not compared whole: "xterm-256color" gives 256 colours.
  const std::string name = term != nullptr ? term : "";
  if (name.find("256") != std::string::npos || name.find("direct") != std::string::npos) {
    return OutputMode::k256Colours;
  }
  return OutputMode::k16Colours;
}

TerminalSize ResolveSize(const std::optional<TerminalSize>& kernel,
                         const TerminalAnswers& answers) {
  TerminalSize size = Bounded(kernel.value_or(answers.size));
  if (size.columns <= 0 || size.rows <= 0) {
    size.columns = answers.size.columns > 0 ? answers.size.columns : kAssumed.columns;
    size.rows = answers.size.rows > 0 ? answers.size.rows : kAssumed.rows;
  }
  if (!size.KnowsPixels()) {
    // The size of a cell goes before that of the window, as it fits whatever cell count was
    // settled above: 100 x 30 cells of 9 x 18 make 900 x 540 pixels.
    if (answers.cell_width > 0 && answers.cell_height > 0) {
      size.width_pixels = size.columns * std::min(answers.cell_width, kMostPixels);
      size.height_pixels = size.rows * std::min(answers.cell_height, kMostPixels);
    } else if (answers.size.width_pixels > 0 && answers.size.height_pixels > 0) {
      size.width_pixels = answers.size.width_pixels;
      size.height_pixels = answers.size.height_pixels;
    } else {
      size.width_pixels = size.columns * (kAssumed.width_pixels / kAssumed.columns);
      size.height_pixels = size.rows * (kAssumed.height_pixels / kAssumed.rows);
    }
  }
  // Bounded again, because the pixels may have been worked out since the first time.
  return Bounded(size);
}

}  // namespace adcrawl::term
