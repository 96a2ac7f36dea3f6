/*
 * Checks how FillMessageTable fills the message rows of a ProgramState, both with the built-in
 * text and with rows passed in an OwnMessage. The fixture tests fill a fresh state before each
 * test and then only read it. The own-message test fills one state twice, so it also shows that a
 * later fill replaces what an earlier one left. Rows holding digits are compared by shape, so
 * their digits are not spelled out here.
 */
#include "text/message_table.h"

#include <gtest/gtest.h>

#include <cctype>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

namespace adcrawl {
namespace {

class MessageTableTest : public ::testing::Test {
 protected:
  void SetUp() override {
    state_ = std::make_unique<ProgramState>();
    FillMessageTable(*state_);
  }
  // Copies the text into a string of its own; k is not checked, so callers must stay within 0 to
  // kMessageRowCount - 1.
  std::string Row(int k) const { return std::string(state_->MessageRows[k].Text()); }
  std::unique_ptr<ProgramState> state_;
};

TEST_F(MessageTableTest, SeventyOneBlankRowsAndThirtyTextRows) {
  int blank = 0;
  for (int k = 0; k < kMessageRowCount; ++k) {
    const std::string row = Row(k);
    ASSERT_TRUE(row.size() >= 8 && row.size() <= 10) << k;
    for (char ch : row) {
      // The cast matters because isupper and isdigit are undefined for negative char values.
      ASSERT_TRUE(std::isupper(static_cast<unsigned char>(ch)) ||
                  std::isdigit(static_cast<unsigned char>(ch)) || ch == ' ')
          << k;
    }
    if (row == "          ") {
      ++blank;
    } else {
      EXPECT_LT(row.size(), 10U) << "no text row fills the full width: " << k;
    }
  }
  // The 24 worded rows and 6 number rows of the next test make 30, which leaves 71 of 101 rows
  // blank.
  EXPECT_EQ(blank, 71);
  for (int k : {0, 9, 11, 25, 29, 33, 41, 98, 99, 100}) {
    EXPECT_EQ(Row(k), "          ") << k;
  }
}

TEST_F(MessageTableTest, EveryRowHoldsItsText) {
  // Rows of digits are checked by their form below; every row not named is blank.
  const std::map<int, std::string> kWords = {
      {10, " STEP IN "}, {12, "   TO    "}, {14, " A QUIET "}, {16, "  HALL   "}, {18, "WHERE THE"},
      {20, " LANTERNS"}, {22, "   BURN  "}, {24, "   LOW   "}, {30, "  KEEP   "}, {31, " VOICES  "},
      {32, "  DOWN   "}, {42, "KESTRAVEL"}, {44, " NETWORK "}, {46, " VELDORN "}, {50, " BASE OF "},
      {51, "QUILLMARK"}, {55, " 6 NODES "}, {73, "ROLLOVER "}, {75, " 2 NODES"},  {83, "VIA ISDN"},
      {84, "  DIAL   "}, {91, "  ELSE   "}, {95, "   HEY   "}, {97, "   QWT   "}};
  const std::set<int> kNumbers = {60, 63, 68, 78, 89, 93};
  for (int k = 0; k < kMessageRowCount; ++k) {
    if (kWords.count(k) != 0) {
      EXPECT_EQ(Row(k), kWords.at(k)) << k;
    } else if (kNumbers.count(k) == 0) {
      // Number rows fall through unchecked here.
      EXPECT_EQ(Row(k), "          ") << k;
    }
  }
}

TEST_F(MessageTableTest, TextRowsAndTheirLengths) {
  EXPECT_EQ(state_->MessageRows[75].length, 8);
  EXPECT_EQ(state_->MessageRows[83].length, 8);
  // The blank row's tenth space stays behind the shorter text.
  EXPECT_EQ(state_->MessageRows[10].characters[9], ' ');
  EXPECT_EQ(state_->I, 100);
}

TEST(OwnMessageTableTest, GivenRowsFromRowTenAndEveryOtherRowBlank) {
  auto state = std::make_unique<ProgramState>();
  // Stale text: row 5 must come out blank, and row 12 must take rows[2].
  state->MessageRows[5].Store("OLD");
  state->MessageRows[12].Store("OLD");
  std::vector<std::string> rows(kShownRowCount, "Z");
  rows[0] = "OUR BOARD";
  rows[1] = "";
  rows[2] = "ABCDEFGHIJ";
  rows.emplace_back("ROW 100");  // past the shown rows: not stored
  FillMessageTable(*state, OwnMessage{rows});
  EXPECT_EQ(state->MessageRows[10].Text(), "OUR BOARD");
  EXPECT_EQ(state->MessageRows[10].characters[9], ' ') << "the blank row's tenth space stays";
  // A given empty line is stored with length 0, unlike a row not given, which reads as ten spaces.
  EXPECT_EQ(state->MessageRows[11].length, 0);
  EXPECT_EQ(state->MessageRows[12].Text(), "ABCDEFGHIJ");
  EXPECT_EQ(state->MessageRows[99].Text(), "Z");
  for (int k : {0, 5, 9, 100}) {
    EXPECT_EQ(state->MessageRows[k].Text(), "          ") << k;
  }
  EXPECT_EQ(state->I, 100);

  // Refilling the same state must blank rows 11 to 99, which still hold the first message.
  FillMessageTable(*state, OwnMessage{{"HI"}});
  EXPECT_EQ(state->MessageRows[10].Text(), "HI");
  for (int k = 11; k < kMessageRowCount; ++k) {
    EXPECT_EQ(state->MessageRows[k].Text(), "          ") << "rows after the last line: " << k;
  }
}

TEST_F(MessageTableTest, NumberRowsKeepTheirForm) {
  // Turns each digit into D and keeps other characters, so " 1234567 " becomes " DDDDDDD ".
  auto shape = [](const std::string& row) {
    std::string form;
    for (char ch : row) {
      form += std::isdigit(static_cast<unsigned char>(ch)) ? 'D' : ch;
    }
    return form;
  };
  EXPECT_EQ(shape(Row(60)), "  DD DD  ");
  for (int k : {63, 68, 78}) {
    EXPECT_EQ(shape(Row(k)), " DDDDDDD ") << k;
  }
  for (int k : {89, 93}) {
    EXPECT_EQ(shape(Row(k)), "DDDDDDDD ") << k;
  }
}

}  // namespace
}  // namespace adcrawl
