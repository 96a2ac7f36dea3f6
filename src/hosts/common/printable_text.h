#pragma once

#include <string>

namespace adcrawl::hosts {

// `text` with its control characters, C1 controls (U+0080..U+009F) included,
// and the bytes that are not well-formed UTF-8 written as escapes (\n, \t,
// \x1b, \xc2\x9b, \xff ...), so that a file name in a message cannot break the
// line or drive the terminal. Other UTF-8 text stays as it is.
std::string PrintableText(const std::string& text);

}  // namespace adcrawl::hosts
