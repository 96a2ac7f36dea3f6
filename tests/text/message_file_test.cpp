/*
 * Checks how message files are read, how their faults are reported, and that the built-in message
 * survives being written out and read back. A table of small files, each built by Accepted or
 * Refused, runs through ReadMessageFile; the expected rows or the first fault's line, column and
 * text must match exactly. Separate tests cover the one-line fault description and compare two
 * filled ProgramState tables row by row.
 */
#include "text/message_file.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "text/message_table.h"

namespace adcrawl {
namespace {

// The row expected for an empty line, which is not an empty string but the reader's blank row.
const std::string kBlank(kBlankRow);
// The common ending of the font faults; each case puts the character, its code point or both in
// front.
const std::string kNotInFont = " is not in the crawl's font (A-Z, 0-9 and space)";
const std::string kTooLong = "a row holds at most 10 characters";

// Every line gets an LF, the last included, so Lines(90, "X") is 90 lines and adds no empty 91st.
// Passing "\r" as the line gives CR LF ends.
std::string Lines(int count, const std::string& line) {
  std::string file;
  for (int n = 0; n < count; ++n) {
    file += line + "\n";
  }
  return file;
}

struct FileCase {
  const char* name;
  std::string bytes;
  std::vector<std::string> rows;  // when accepted
  // An empty text here marks the case as accepted, so a refused case must always give one.
  MessageFileFault fault;         // when refused
};

FileCase Accepted(const char* name, std::string bytes, std::vector<std::string> rows) {
  return {name, std::move(bytes), std::move(rows), {}};
}

FileCase Refused(const char* name, std::string bytes, int line, int column, std::string text) {
  return {name, std::move(bytes), {}, {line, column, std::move(text)}};
}

TEST(MessageFileTest, EachFileIsReadOrRefusedAtItsFirstFault) {
  // The cases pin down which fault wins. In "ABCDEFGHIJ!" the eleventh character is both too far
  // and outside the font, and the length is reported; in "AB.DEFGHIJKLM" the dot at column 3 comes
  // first. A CR is dropped only directly before an LF, so "AB\r" is refused at column 3, while a
  // ten-character row ending in CR LF still fits. One leading byte order mark is skipped without
  // taking a column, so a second one is a fault at column 1.
  const FileCase kCases[] = {
      Accepted("capitals, digits and spaces", "STEP IN\n 6 NODES \n", {"STEP IN", " 6 NODES "}),
      Accepted("small letters are capitals", "Step in\nquiet\n", {"STEP IN", "QUIET"}),
      Accepted("spaces around the text are kept", "  HI   \n", {"  HI   "}),
      Accepted("CR LF line ends", "ONE\r\nTWO\r\n", {"ONE", "TWO"}),
      Accepted("an empty line is a blank row", "\nHI\n\r\n\n", {kBlank, "HI", kBlank, kBlank}),
      Accepted("a last line without its end", "A\nB", {"A", "B"}),
      Accepted("an empty file is all blank", "", {}),
      Accepted("a row of ten characters", "ABCDEFGHIJ\r\nKLMNOPQRST\n",
               {"ABCDEFGHIJ", "KLMNOPQRST"}),
      Accepted("exactly 90 lines", Lines(90, "X"), std::vector<std::string>(90, "X")),
      Accepted("90 lines, CR LF and empty", Lines(90, "\r"), std::vector<std::string>(90, kBlank)),
      Accepted("a byte order mark first", "\xef\xbb\xbfHI\n", {"HI"}),

      Refused("a character outside the font", "AD\nHERE\nALL!\n", 3, 4, "'!'" + kNotInFont),
      Refused("eleven characters", "ABCDEFGHIJK\n", 1, 11, kTooLong),
      Refused("too long before a bad character", "ABCDEFGHIJ!\n", 1, 11, kTooLong),
      Refused("a bad character before too long", "AB.DEFGHIJKLM\n", 1, 3, "'.'" + kNotInFont),
      Refused("the first fault in the file", "OK\nA-B\nABCDEFGHIJKL\n", 2, 2, "'-'" + kNotInFont),
      Refused("91 lines", Lines(91, "X"), 91, 1, "a message holds at most 90 lines"),
      Refused("an empty 91st line", Lines(90, "X") + "\n", 91, 1,
              "a message holds at most 90 lines"),
      // Controls by code point: no escape a host adds can be taken for one.
      Refused("a tab", "A\tB\n", 1, 2, "U+0009" + kNotInFont),
      Refused("a CR inside a line", "A\rB\n", 1, 2, "U+000D" + kNotInFont),
      Refused("a CR at the very end", "AB\r", 1, 3, "U+000D" + kNotInFont),
      Refused("a NUL byte", std::string("A\0B", 3), 1, 2, "U+0000" + kNotInFont),
      Refused("an apostrophe", "IT'S\n", 1, 3, "\"'\"" + kNotInFont),
      // Any other character by its code point, shown after it where it shows itself.
      Refused("a letter with an accent", "CAF\xc3\xa9\n", 1, 4, "U+00E9 '\xc3\xa9'" + kNotInFont),
      Refused("a character of four bytes", "\xf0\x9f\x99\x82\n", 1, 1,
              "U+1F642 '\xf0\x9f\x99\x82'" + kNotInFont),
      Refused("a no-break space",
              "A\xc2\xa0"
              "B\n",
              1, 2, "U+00A0 (no-break space)" + kNotInFont),
      Refused("an ideographic space", "A\xe3\x80\x80\n", 1, 2,
              "U+3000 (ideographic space)" + kNotInFont),
      Refused("an em space", "\xe2\x80\x83\n", 1, 1, "U+2003 (em space)" + kNotInFont),
      Refused("a zero width space", "AB\xe2\x80\x8b\n", 1, 3,
              "U+200B (zero width space)" + kNotInFont),
      Refused("a soft hyphen", "A\xc2\xad\n", 1, 2, "U+00AD (soft hyphen)" + kNotInFont),
      Refused("a line separator", "A\xe2\x80\xa8\n", 1, 2, "U+2028 (line separator)" + kNotInFont),
      Refused("a right-to-left mark", "\xe2\x80\x8f\n", 1, 1,
              "U+200F (right-to-left mark)" + kNotInFont),
      Refused("a byte-order mark on line 2",
              "A\n\xef\xbb\xbf"
              "B\n",
              2, 1, "U+FEFF (byte-order mark)" + kNotInFont),
      Refused("an unnamed format character", "\xf3\xa0\x81\x81\n", 1, 1, "U+E0041" + kNotInFont),
      Refused("a C1 control", "\xc2\x9b\n", 1, 1, "U+009B" + kNotInFont),
      Refused("an escape character", "\x1b[2J\n", 1, 1, "U+001B" + kNotInFont),
      Refused("a delete character", "A\x7f\n", 1, 2, "U+007F" + kNotInFont),
      Refused("a broken UTF-8 sequence", "A\xc3Z\n", 1, 2, "'\xc3'" + kNotInFont),
      Refused("a second byte order mark", "\xef\xbb\xbf\xef\xbb\xbf", 1, 1,
              "U+FEFF (byte-order mark)" + kNotInFont),
  };
  for (const FileCase& file_case : kCases) {
    // Adds the case name to any failure below, as all cases share the same checks.
    SCOPED_TRACE(file_case.name);
    const MessageFileReading reading = ReadMessageFile(file_case.bytes);
    if (file_case.fault.text.empty()) {
      // The message is evaluated only when the assertion fails, which is when a fault exists to be
      // read. A failed ASSERT leaves the whole test, so later cases do not run.
      ASSERT_FALSE(reading.fault) << reading.fault->text;
      EXPECT_EQ(reading.message.rows, file_case.rows);
    } else {
      // Must be an ASSERT, because the lines after it read through the optional.
      ASSERT_TRUE(reading.fault);
      EXPECT_EQ(reading.fault->line, file_case.fault.line);
      EXPECT_EQ(reading.fault->column, file_case.fault.column);
      EXPECT_EQ(reading.fault->text, file_case.fault.text);
    }
  }
}

TEST(MessageFileTest, FaultLineNamesFileLineAndColumn) {
  const MessageFileReading reading = ReadMessageFile("AD\nHERE\nALL!\n");
  ASSERT_TRUE(reading.fault);
  // The form is file, line, column and text joined by colons. The name is only printed, as the
  // reading came from a string.
  EXPECT_EQ(DescribeFault("ad.txt", *reading.fault),
            "ad.txt:3:4: '!' is not in the crawl's font (A-Z, 0-9 and space)");
}

TEST(MessageFileTest, BuiltInMessageReadsBackAsTheSameTable) {
  const std::string file = BuiltInMessageFile();
  // The 16 characters are the first row with its LF (10), the blank second row written as a bare
  // LF (1), and the first five characters of the third row.
  EXPECT_EQ(file.substr(0, 16), " STEP IN \n\n   TO");
  // The last 11 characters are the LF before the row, its nine characters and its own LF, so blank
  // rows at the end of the table are not written.
  EXPECT_EQ(file.substr(file.size() - 11), "\n   QWT   \n") << "nothing after the last text row";
  const MessageFileReading reading = ReadMessageFile(file);
  ASSERT_FALSE(reading.fault) << reading.fault->text;
  // make_unique value-initialises both states, so a difference found later comes from the two
  // fills.
  auto built_in = std::make_unique<ProgramState>();
  auto read_back = std::make_unique<ProgramState>();
  FillMessageTable(*built_in);
  // The file leaves out the blank rows at the end, so this fill has to supply them for the tables
  // to match.
  FillMessageTable(*read_back, reading.message);
  // Covers every row of the table, not just those in the file; the streamed k names the row that
  // differs.
  for (int k = 0; k < kMessageRowCount; ++k) {
    EXPECT_EQ(read_back->MessageRows[k].length, built_in->MessageRows[k].length) << k;
    EXPECT_EQ(read_back->MessageRows[k].characters, built_in->MessageRows[k].characters) << k;
  }
  EXPECT_EQ(read_back->I, built_in->I);
}

}  // namespace
}  // namespace adcrawl
