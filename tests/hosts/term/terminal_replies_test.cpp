#include "hosts/term/terminal_replies.h"

#include <gtest/gtest.h>

#include "hosts/term/terminal_probe.h"

namespace adcrawl::term {
namespace {

// What terminals send, answers and keys, and what is made of it.
TEST(TerminalRepliesTest, TellsAnswersFromKeys) {
  const struct {
    const char* name;
    std::string bytes;
    bool key;
    bool attributes;
    bool sixel;
    bool kitty;
  } cases[] = {
      {"xterm vt340", "\x1b[?63;1;2;4;6;9;15;22c", false, true, true, false},
      {"vt100", "\x1b[?1;2c", false, true, false, false},
      {"kitty", "\x1b_Gi=31;OK\x1b\\\x1b[?62;c", false, true, false, true},
      {"kitty refused", "\x1b_Gi=31;ENOTSUPPORTED:no\x1b\\\x1b[?62c", false, true, false, false},
      {"sizes", "\x1b[4;384;640t\x1b[6;16;8t\x1b[8;24;80t\x1b[?62c", false, true, false, false},
      {"a letter", "q", true, false, false, false},
      {"a lone escape", "\x1b", true, false, false, false},
      {"a cursor key", "\x1b[A", true, false, false, false},
      {"alt and a letter", "\x1bx", true, false, false, false},
      {"an answer, then a key", "\x1b[?62cq", true, true, false, false},
  };
  for (const auto& each : cases) {
    ReplyReader reader;
    reader.Feed(each.bytes, false);
    EXPECT_EQ(reader.KeyPressed(), each.key) << each.name;
    EXPECT_EQ(reader.answers().attributes, each.attributes) << each.name;
    EXPECT_EQ(reader.answers().sixel, each.sixel) << each.name;
    EXPECT_EQ(reader.answers().kitty_graphics, each.kitty) << each.name;
  }
}

TEST(TerminalRepliesTest, AnAnswerMayComeInPieces) {
  ReplyReader reader;
  reader.Feed("\x1b", true);
  reader.Feed("[8;50;16", true);
  reader.Feed("0t", true);
  EXPECT_FALSE(reader.KeyPressed());
  EXPECT_EQ(reader.answers().size.rows, 50);
  EXPECT_EQ(reader.answers().size.columns, 160);
}

// An escape at the end of a read while answers are due waits for the next
// read: an answer's rest, or nothing, and then it was the Escape key.
TEST(TerminalRepliesTest, AnEscapeWaitsWhileAnswersAreDue) {
  ReplyReader answer;
  answer.Feed("\x1b", true);
  answer.Feed("[?62;4c", true);
  EXPECT_FALSE(answer.KeyPressed());
  EXPECT_TRUE(answer.answers().sixel);
  ReplyReader key;
  key.Feed("\x1b", true);
  EXPECT_FALSE(key.KeyPressed());
  key.Quiet();
  EXPECT_TRUE(key.KeyPressed());
}

// Once no answer is due, every byte is a key, also one that begins what an
// answer would (Alt with P, _ or [ sends ESC and the key) or looks like one.
TEST(TerminalRepliesTest, EveryByteIsAKeyOnceNoAnswerIsDue) {
  const struct {
    const char* name;
    std::string before;  // while the answers were due
    std::string after;
  } cases[] = {
      {"alt and P", "", "\x1bP"},
      {"alt and underscore", "", "\x1b_"},
      {"alt and [ then a digit", "", "\x1b[9"},
      {"what looks like a size", "", "\x1b[8;24;80t"},
      {"what looks like the attributes", "", "\x1b[?62;4c"},
      {"alt and P while answers were due", "\x1bP", ""},
      {"half an answer while they were due", "\x1b[8;2", ""},
  };
  for (const auto& each : cases) {
    ReplyReader reader;
    reader.Feed(each.before, true);
    EXPECT_FALSE(reader.KeyPressed()) << each.name;
    reader.AnswersOver();
    reader.Feed(each.after, false);
    EXPECT_TRUE(reader.KeyPressed()) << each.name;
  }
}

TEST(TerminalRepliesTest, SizesCompleteEachOther) {
  ReplyReader reader;
  reader.Feed("\x1b[6;20;10t", false);
  const TerminalSize size = ResolveSize(TerminalSize{100, 30, 0, 0}, reader.answers());
  EXPECT_EQ(size, (TerminalSize{100, 30, 1000, 600}));
  EXPECT_EQ(ResolveSize(std::nullopt, ReplyReader().answers()), (TerminalSize{80, 24, 640, 384}));
}

TEST(TerminalRepliesTest, ModesInOrderOfWhatTheyShow) {
  TerminalAnswers answers;
  EXPECT_EQ(ChooseMode(answers, nullptr, nullptr), OutputMode::k16Colours);
  EXPECT_EQ(ChooseMode(answers, nullptr, "xterm-256color"), OutputMode::k256Colours);
  EXPECT_EQ(ChooseMode(answers, "truecolor", "xterm-256color"), OutputMode::kTrueColour);
  answers.sixel = true;
  EXPECT_EQ(ChooseMode(answers, "truecolor", nullptr), OutputMode::kSixel);
  answers.kitty_graphics = true;
  EXPECT_EQ(ChooseMode(answers, nullptr, nullptr), OutputMode::kKitty);
}

}  // namespace
}  // namespace adcrawl::term
