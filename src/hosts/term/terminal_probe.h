#pragma once

#include <chrono>
#include <string_view>

#include "hosts/term/output_mode.h"
#include "hosts/term/terminal_link.h"
#include "hosts/term/terminal_replies.h"

namespace adcrawl::term {

// How long the terminal has to answer. One that answers nothing costs this
// once; most answer within a few milliseconds, over a slow link a few dozen.
inline constexpr std::chrono::milliseconds kAnswerTimeout{300};

// Sends the queries and reads until the device attributes come back, the
// time-out passes, a key is pressed or the caller hangs up.
void Probe(TerminalLink& link, ReplyReader& replies);

// The best mode the answers and the environment (COLORTERM, TERM, each may be
// null) allow: kitty graphics, sixel, then the colours.
OutputMode ChooseMode(const TerminalAnswers& answers, const char* colorterm, const char* term);

// The size from the kernel where it knows it, completed by the answers; and
// where nothing says, 80 x 24 cells of 8 x 16 pixels.
TerminalSize ResolveSize(const std::optional<TerminalSize>& kernel, const TerminalAnswers& answers);

}  // namespace adcrawl::term
