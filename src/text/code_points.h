#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace adcrawl {

// One character of UTF-8 text: its code point and its length in bytes, 0
// where the bytes are not well-formed UTF-8 (an overlong form, a surrogate,
// past U+10FFFF, cut short).
struct Utf8Character {
  char32_t code_point = 0;
  std::size_t length = 0;
};

// The character that starts at byte `at`, a byte below 0x80 included.
Utf8Character Utf8At(std::string_view text, std::size_t at);

// Whether a character shows as nothing, as a mere space, or changes the
// direction of the text after it: the general categories Cf (format), Zl, Zp
// and Zs (separators), the space itself apart, and the other characters that
// show as nothing or as a blank (variation selectors, Hangul fillers).
bool IsInvisible(char32_t code_point);

// "U+00A0 (no-break space)": the code point, and the name of a character that
// shows as nothing or as a space, where it has one.
std::string CodePointName(char32_t code_point);

}  // namespace adcrawl
