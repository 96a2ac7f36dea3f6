/*
 * Turns control bytes into visible escapes in one pass and copies the other bytes, 0x80 and up
 * included, as they are.
 */
#include "hosts/capture/printable_text.h"

#include <cstdio>

namespace adcrawl::capture {

std::string PrintableText(const std::string& text) {
  constexpr unsigned char kFirstPrintable = 0x20;
  constexpr unsigned char kDelete = 0x7f;
  std::string printable;
  printable.reserve(text.size());
  for (const char character : text) {
    // Where char is signed, 0xc3 would be negative and compare below kFirstPrintable.
    const auto byte = static_cast<unsigned char>(character);
    if (byte >= kFirstPrintable && byte != kDelete) {
      printable += character;
    } else if (character == '\n') {
      printable += "\\n";
    } else if (character == '\t') {
      printable += "\\t";
    } else if (character == '\r') {
      printable += "\\r";
    } else {
      char escape[5];
      std::snprintf(escape, sizeof escape, "\\x%02x", byte);
      printable += escape;
    }
  }
  return printable;
}

}  // namespace adcrawl::capture
