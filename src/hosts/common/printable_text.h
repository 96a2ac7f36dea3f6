#pragma once

#include <string>

namespace adcrawl::hosts {

// `text` with its control characters, C1 controls (U+0080..U+009F) included,
// the characters that show as nothing or as a space or change the direction
// of what follows (general categories Cf, Zl, Zp, and Zs but the space: U+200B,
// U+00A0, U+202E ...), and the bytes that are not well-formed UTF-8 written as
// escapes of their bytes (\n, \t, \x1b, \xc2\x9b, \xe2\x80\x8b, \xff ...), and a
// backslash as \\, so that a file name in a message cannot break the line,
// drive the terminal, reorder what follows or pass for another. Other UTF-8
// text stays as it is.
std::string PrintableText(const std::string& text);

}  // namespace adcrawl::hosts
