/*
 * Decodes UTF-8 one character at a time and describes characters that a terminal would not show.
 * Utf8At picks a row of kLeadBytes by the first byte, lets that row judge the second byte, and
 * folds the continuation bytes into a code point. IsInvisible and CodePointName work on such a
 * code point and search their own constant tables from start to end. Nothing here keeps state
 * between calls. Malformed input is reported as length 0, so a caller must test the length before
 * it uses the code point or advances by it.
 */
#include "text/code_points.h"

#include <cstdint>

namespace adcrawl {
namespace {

// The first bytes first..last start a sequence of `length` bytes. The range
// of its second byte rules out overlong forms, surrogates and code points
// past U+10FFFF.
struct LeadByte {
  unsigned char first;
  unsigned char last;
  std::size_t length;
  unsigned char second_first;
  unsigned char second_last;
};

// The rows do not overlap, so a byte matches at most one of them. The bytes in no row, 80 to C1
// and F5 to FF, cannot start a multi-byte sequence, and Utf8At answers length 0 for them.
constexpr LeadByte kLeadBytes[] = {
    {0xc2, 0xdf, 2, 0x80, 0xbf}, {0xe0, 0xe0, 3, 0xa0, 0xbf}, {0xe1, 0xec, 3, 0x80, 0xbf},
    {0xed, 0xed, 3, 0x80, 0x9f}, {0xee, 0xef, 3, 0x80, 0xbf}, {0xf0, 0xf0, 4, 0x90, 0xbf},
    {0xf1, 0xf3, 4, 0x80, 0xbf}, {0xf4, 0xf4, 4, 0x80, 0x8f},
};

constexpr unsigned char kFirstNonAscii = 0x80;
constexpr unsigned char kContinuationMask = 0xc0;
constexpr unsigned char kContinuationBits = 0x80;
constexpr unsigned kContinuationPayload = 0x3f;
constexpr int kBitsPerContinuation = 6;
// The lead byte's payload for a sequence of 2, 3 and 4 bytes.
constexpr unsigned kLeadPayload[] = {0, 0, 0x1f, 0x0f, 0x07};

// Both ends belong to the range; a single character has first equal to last.
struct Range {
  char32_t first;
  char32_t last;
};

// Cf, Zl, Zp and Zs less U+0020, and the other characters that show as
// nothing (the rest of Default_Ignorable_Code_Point: the combining grapheme
// joiner, Hangul fillers, variation selectors) or as a blank (the braille
// blank), as of Unicode 15.
constexpr Range kInvisible[] = {
    {0x00a0, 0x00a0},   {0x00ad, 0x00ad},   {0x034f, 0x034f},   {0x0600, 0x0605},
    {0x061c, 0x061c},   {0x06dd, 0x06dd},   {0x070f, 0x070f},   {0x0890, 0x0891},
    {0x08e2, 0x08e2},   {0x115f, 0x1160},   {0x1680, 0x1680},   {0x17b4, 0x17b5},
    {0x180b, 0x180f},   {0x2000, 0x200f},   {0x2028, 0x202f},   {0x205f, 0x2064},
    {0x2066, 0x206f},   {0x2800, 0x2800},   {0x3000, 0x3000},   {0x3164, 0x3164},
    {0xfe00, 0xfe0f},   {0xfeff, 0xfeff},   {0xffa0, 0xffa0},   {0xfff0, 0xfffb},
    {0x110bd, 0x110bd}, {0x110cd, 0x110cd}, {0x13430, 0x1343f}, {0x1bca0, 0x1bca3},
    {0x1d173, 0x1d17a}, {0xe0000, 0xe0fff},
};

struct Name {
  char32_t code_point;
  const char* name;
};

// Each code point appears once, and each lies in a kInvisible range. The order is not strictly
// ascending (U+115F stands before U+061C), so a binary search would not work here.
constexpr Name kNames[] = {
    {0x00a0, "no-break space"},
    {0x00ad, "soft hyphen"},
    {0x034f, "combining grapheme joiner"},
    {0x115f, "Hangul choseong filler"},
    {0x1160, "Hangul jungseong filler"},
    {0x061c, "Arabic letter mark"},
    {0x1680, "ogham space mark"},
    {0x180e, "Mongolian vowel separator"},
    {0x2000, "en quad"},
    {0x2001, "em quad"},
    {0x2002, "en space"},
    {0x2003, "em space"},
    {0x2004, "three-per-em space"},
    {0x2005, "four-per-em space"},
    {0x2006, "six-per-em space"},
    {0x2007, "figure space"},
    {0x2008, "punctuation space"},
    {0x2009, "thin space"},
    {0x200a, "hair space"},
    {0x200b, "zero width space"},
    {0x200c, "zero width non-joiner"},
    {0x200d, "zero width joiner"},
    {0x200e, "left-to-right mark"},
    {0x200f, "right-to-left mark"},
    {0x2028, "line separator"},
    {0x2029, "paragraph separator"},
    {0x202a, "left-to-right embedding"},
    {0x202b, "right-to-left embedding"},
    {0x202c, "pop directional formatting"},
    {0x202d, "left-to-right override"},
    {0x202e, "right-to-left override"},
    {0x202f, "narrow no-break space"},
    {0x205f, "medium mathematical space"},
    {0x2060, "word joiner"},
    {0x2061, "function application"},
    {0x2062, "invisible times"},
    {0x2063, "invisible separator"},
    {0x2064, "invisible plus"},
    {0x2066, "left-to-right isolate"},
    {0x2067, "right-to-left isolate"},
    {0x2068, "first strong isolate"},
    {0x2069, "pop directional isolate"},
    {0x2800, "braille pattern blank"},
    {0x3000, "ideographic space"},
    {0x3164, "Hangul filler"},
    {0xfeff, "byte-order mark"},
    {0xffa0, "halfwidth Hangul filler"},
};

}  // namespace

// `at` must be less than text.size(): the first byte is read without a check. Bytes go through
// unsigned char because a plain char may be signed, and then 0xC2 would compare as negative.
Utf8Character Utf8At(std::string_view text, std::size_t at) {
  const auto byte = [&](std::size_t n) { return static_cast<unsigned char>(text[at + n]); };
  if (byte(0) < kFirstNonAscii) {
    return {byte(0), 1};
  }
  for (const LeadByte& lead : kLeadBytes) {
    if (byte(0) < lead.first || byte(0) > lead.last) {
      continue;
    }
    // The length test has to come first: it keeps byte(1) and the loop below from reading past the
    // end of text cut short.
    if (at + lead.length > text.size() || byte(1) < lead.second_first ||
        byte(1) > lead.second_last) {
      return {};
    }
    char32_t code_point = byte(0) & kLeadPayload[lead.length];
    for (std::size_t n = 1; n < lead.length; ++n) {
      if ((byte(n) & kContinuationMask) != kContinuationBits) {
        return {};
      }
      // E2 80 8B, for example: the lead gives 2, the next byte makes 2 << 6 | 0 = 0x80, and the
      // last 0x80 << 6 | 0x0B = 0x200B.
      code_point = (code_point << kBitsPerContinuation) | (byte(n) & kContinuationPayload);
    }
    return {code_point, lead.length};
  }
  return {};
}

bool IsInvisible(char32_t code_point) {
  for (const Range& range : kInvisible) {
    if (code_point >= range.first && code_point <= range.last) {
      return true;
    }
  }
  return false;
}

std::string CodePointName(char32_t code_point) {
  constexpr std::string_view kHexDigits = "0123456789ABCDEF";
  constexpr int kLeastDigits = 4;
  constexpr int kBitsPerDigit = 4;
  std::string digits;
  // Digits come out lowest first, so each goes in at the front. The size test pads with zeros:
  // 0xA0 gives 0, A0, 0A0, 00A0. Longer values keep all their digits, as in 1F600.
  for (auto rest = static_cast<std::uint32_t>(code_point);
       rest != 0 || digits.size() < kLeastDigits; rest >>= kBitsPerDigit) {
    digits.insert(digits.begin(), kHexDigits[rest & 0xf]);
  }
  std::string text = "U+" + digits;
  for (const Name& name : kNames) {
    if (name.code_point == code_point) {
      text += std::string(" (") + name.name + ")";
    }
  }
  return text;
}

}  // namespace adcrawl
