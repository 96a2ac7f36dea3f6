#pragma once

#include <string>

namespace adcrawl::capture {

// `text` with its control characters written as escapes (\n, \t, \x1b ...),
// so that a file name in a message cannot break the line or drive the terminal.
std::string PrintableText(const std::string& text);

}  // namespace adcrawl::capture
