/*
 * Makes text printable in one pass from left to right. ASCII is judged byte by byte; from 0x80 up,
 * Utf8At decodes a whole character, which is then copied or escaped as a unit. Each branch moves
 * the index past what it consumed.
 */
#include "hosts/common/printable_text.h"

#include <cstdio>

#include "text/code_points.h"

namespace adcrawl::hosts {
namespace {

constexpr unsigned char kFirstPrintable = 0x20;
constexpr unsigned char kDelete = 0x7f;
constexpr unsigned char kFirstNonAscii = 0x80;
constexpr char32_t kLastC1Control = 0x9f;

void AddEscape(std::string& printable, unsigned char byte) {
  // Backslash, x, two hex digits and the terminating null.
  char escape[5];
  std::snprintf(escape, sizeof escape, "\\x%02x", byte);
  printable += escape;
}

}  // namespace

std::string PrintableText(const std::string& text) {
  std::string printable;
  printable.reserve(text.size());
  for (std::size_t at = 0; at < text.size();) {
    const char character = text[at];
    const auto byte = static_cast<unsigned char>(character);
    if (byte >= kFirstNonAscii) {
      const Utf8Character decoded = Utf8At(text, at);
      const std::size_t length = decoded.length;
      // A well-formed character here is at least U+0080, so the upper bound alone picks out C1:
      // bytes c2 85 give U+0085 and come out as \xc2\x85.
      if (length == 0 || decoded.code_point <= kLastC1Control || IsInvisible(decoded.code_point)) {
        // A malformed byte is escaped alone, and decoding resumes at the next byte.
        const std::size_t escaped = length == 0 ? 1 : length;
        for (std::size_t n = 0; n < escaped; ++n) {
          AddEscape(printable, static_cast<unsigned char>(text[at + n]));
        }
        at += escaped;
      } else {
        printable.append(text, at, length);
        at += length;
      }
      continue;
    }
    if (character == '\\') {
      // So that an escape in the text cannot pass for one of ours.
      printable += "\\\\";
    } else if (byte >= kFirstPrintable && byte != kDelete) {
      printable += character;
    } else if (character == '\n') {
      printable += "\\n";
    } else if (character == '\t') {
      printable += "\\t";
    } else if (character == '\r') {
      printable += "\\r";
    } else {
      AddEscape(printable, byte);
    }
    ++at;
  }
  return printable;
}

}  // namespace adcrawl::hosts
