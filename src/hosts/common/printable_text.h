#pragma once

#include <string>

namespace adcrawl::hosts {

// `text` with its control characters, C1 controls (U+0080..U+009F) and
// bidirectional controls (U+202A..U+202E, U+2066..U+2069) included, and the
// bytes that are not well-formed UTF-8 written as escapes (\n, \t, \x1b,
// \xc2\x9b, \xe2\x80\xae, \xff ...), and a backslash as \\, so that a file name in a
// message cannot break the line, drive the terminal, reorder what follows or
// pass for another. Other UTF-8 text stays as it is.
std::string PrintableText(const std::string& text);

}  // namespace adcrawl::hosts
