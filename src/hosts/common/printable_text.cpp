#include "hosts/common/printable_text.h"

#include <cstdio>

namespace adcrawl::hosts {
namespace {

constexpr unsigned char kFirstPrintable = 0x20;
constexpr unsigned char kDelete = 0x7f;
constexpr unsigned char kFirstNonAscii = 0x80;
constexpr unsigned char kContinuationMask = 0xc0;
constexpr unsigned char kContinuationBits = 0x80;
constexpr char32_t kLastC1Control = 0x9f;

// The first bytes first..last start a sequence of `length` bytes. The range
// of its second byte rules out overlong forms, surrogates and code points
// past U+10FFFF.
struct LeadByte {
  unsigned char first;
  unsigned char last;
  int length;
  unsigned char second_first;
  unsigned char second_last;
};

constexpr LeadByte kLeadBytes[] = {
    {0xc2, 0xdf, 2, 0x80, 0xbf}, {0xe0, 0xe0, 3, 0xa0, 0xbf}, {0xe1, 0xec, 3, 0x80, 0xbf},
    {0xed, 0xed, 3, 0x80, 0x9f}, {0xee, 0xef, 3, 0x80, 0xbf}, {0xf0, 0xf0, 4, 0x90, 0xbf},
    {0xf1, 0xf3, 4, 0x80, 0xbf}, {0xf4, 0xf4, 4, 0x80, 0x8f},
};

// The length of the well-formed UTF-8 sequence at `at`, or 0.
std::size_t SequenceLength(const std::string& text, std::size_t at) {
  const auto byte = [&](std::size_t n) { return static_cast<unsigned char>(text[at + n]); };
  for (const LeadByte& lead : kLeadBytes) {
    if (byte(0) < lead.first || byte(0) > lead.last) {
      continue;
    }
    const auto length = static_cast<std::size_t>(lead.length);
    if (at + length > text.size() || byte(1) < lead.second_first || byte(1) > lead.second_last) {
      return 0;
    }
    for (std::size_t n = 2; n < length; ++n) {
      if ((byte(n) & kContinuationMask) != kContinuationBits) {
        return 0;
      }
    }
    return length;
  }
  return 0;
}

// The bidirectional embeddings, overrides and isolates, U+202A..U+202E and
// U+2066..U+2069, which reorder the text shown after them.
bool IsBidirectionalControl(const std::string& text, std::size_t at, std::size_t length) {
  if (length != 3 || static_cast<unsigned char>(text[at]) != 0xe2) {
    return false;
  }
  const auto second = static_cast<unsigned char>(text[at + 1]);
  const auto third = static_cast<unsigned char>(text[at + 2]);
  return (second == 0x80 && third >= 0xaa && third <= 0xae) ||
         (second == 0x81 && third >= 0xa6 && third <= 0xa9);
}

void AddEscape(std::string& printable, unsigned char byte) {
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
      const std::size_t length = SequenceLength(text, at);
      // U+0080..U+009F, the C1 controls, are C2 80..C2 9F.
      const bool c1_control =
          length == 2 && byte == 0xc2 && static_cast<unsigned char>(text[at + 1]) <= kLastC1Control;
      const bool bidirectional = IsBidirectionalControl(text, at, length);
      if (length == 0 || c1_control || bidirectional) {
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
