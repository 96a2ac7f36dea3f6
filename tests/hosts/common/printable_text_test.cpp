#include "hosts/common/printable_text.h"

#include <gtest/gtest.h>

namespace adcrawl::hosts {
namespace {

TEST(PrintableTextTest, EscapesControlsAndBrokenUtf8AndKeepsText) {
  const struct {
    std::string text;
    std::string shown;
  } kCases[] = {
      {"plain/name.raw", "plain/name.raw"},
      {"caf\xc3\xa9 \xe6\x97\xa5\xe6\x9c\xac \xf0\x9f\x98\x80",
       "caf\xc3\xa9 \xe6\x97\xa5\xe6\x9c\xac \xf0\x9f\x98\x80"},
      {"a\nb\tc\rd\x1b[2J\x7f", R"(a\nb\tc\rd\x1b[2J\x7f)"},
      // C1 controls: the CSI of some terminals, and the first and last of them.
      {"x\xc2\x9b"
       "2J \xc2\x80 \xc2\x9f \xc2\xa1",
       "x\\xc2\\x9b2J \\xc2\\x80 \\xc2\\x9f \xc2\xa1"},
      // What shows as nothing or as a space: a\u200bb and ab do not print alike.
      {"a\xe2\x80\x8b"
       "b \xc2\xa0 \xe2\x80\x8e\xe2\x80\x8f \xd8\x9c \xe2\x80\xa8 \xef\xbb\xbf \xe3\x80\x80",
       R"(a\xe2\x80\x8bb \xc2\xa0 \xe2\x80\x8e\xe2\x80\x8f \xd8\x9c \xe2\x80\xa8 \xef\xbb\xbf \xe3\x80\x80)"},
      // What also shows as nothing, though no format character: a combining
      // grapheme joiner, variation selectors, Hangul fillers, the braille blank.
      {"a\xcd\x8f"
       "b \xef\xb8\x8f \xe3\x85\xa4 \xe1\x85\x9f \xef\xbe\xa0 \xe2\xa0\x80 \xf3\xa0\x84\x80",
       R"(a\xcd\x8fb \xef\xb8\x8f \xe3\x85\xa4 \xe1\x85\x9f \xef\xbe\xa0 \xe2\xa0\x80 \xf3\xa0\x84\x80)"},
      // Tags, the format characters past U+FFFF.
      {"x\xf3\xa0\x81\x81", R"(x\xf3\xa0\x81\x81)"},
      {"raw \x9b and \xff\xfe", R"(raw \x9b and \xff\xfe)"},
      // Overlong, a surrogate, past U+10FFFF, cut short at the end.
      {"\xc0\xaf \xed\xa0\x80 \xf4\x90\x80\x80 \xe6\x97",
       R"(\xc0\xaf \xed\xa0\x80 \xf4\x90\x80\x80 \xe6\x97)"},
      // A backslash typed in a name cannot pass for an escape of ours.
      {R"(nodir\x1b)", R"(nodir\\x1b)"},
      // Bidirectional controls, the first and last of each range, and visible neighbours kept.
      {"a\xe2\x80\xaa\xe2\x80\xae\xe2\x81\xa6\xe2\x81\xa9"
       "b \xe2\x80\xa7\xe2\x80\xb0\xe2\x81\x9e",
       R"(a\xe2\x80\xaa\xe2\x80\xae\xe2\x81\xa6\xe2\x81\xa9b )"
       "\xe2\x80\xa7\xe2\x80\xb0\xe2\x81\x9e"},
  };
  for (const auto& c : kCases) {
    EXPECT_EQ(PrintableText(c.text), c.shown) << c.shown;
  }
}

}  // namespace
}  // namespace adcrawl::hosts
