/*
 * Runs the tool on one message after another and checks that it either shows the message or
 * refuses it before writing output. Each entry of Cases() is data: the loop makes its file or
 * standard input, fills in the paths and runs the tool with --raw. The frames of an accepted
 * message are compared with those ShownInProcess renders here, without the tool. A second test
 * feeds the tool's own printed message back in and expects the default cycle.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <optional>
#include <string>
#include <vector>

#include "support/image_decoders.h"
#include "support/test_pc.h"
#include "support/tool_runner.h"
#include "text/message_file.h"

namespace adcrawl::capture {
namespace {

using exporting::testing::ReadFile;
using testing::RunTool;
using testing::ScratchFolder;
using testing::ToolRun;
using testing::ToolSetup;

using Frames = std::vector<std::uint8_t>;

// With the 60 frames below, each case compares frames 100 to 159, in the tool through --skip and
// --frames and here through ShownInProcess.
constexpr std::uint64_t kFirstCompared = 100;
constexpr std::uint64_t kComparedFrames = 60;
const std::string kBlank(kBlankRow);

// Frames kFirstCompared on, as the program shows them with `own_message`.
Frames ShownInProcess(const OwnMessage* own_message, std::uint64_t first, std::uint64_t count) {
  adcrawl::testing::TestPc machine;
  machine.own_message = own_message;
  Frames frames;
  // RunFrames takes the number of the last frame wanted: 100 + 60 - 1 = 159. The machine has to
  // run from its start to get there, so the frames before `first` are rendered and dropped.
  machine.RunFrames(first + count - 1, [&](std::uint64_t frame, platform::ScreenPixels screen) {
    if (frame >= first) {
      frames.insert(frames.end(), screen.begin(), screen.end());
    }
  });
  return frames;
}

// `from` must not be empty: an empty string is found at each position, and the loop would not end.
std::string Replaced(std::string text, const std::string& from, const std::string& to) {
  for (std::size_t at = text.find(from); at != std::string::npos; at = text.find(from, at)) {
    text.replace(at, from.size(), to);
    // Goes on behind the inserted text, so a path that happens to contain `from` is not replaced
    // again.
    at += to.size();
  }
  return text;
}

// "<file>" in the arguments and the line stands for the message file's path,
// "<dir>" for the test's folder.
struct MessageCase {
  // Shown by SCOPED_TRACE, so that a failure inside the loop names its case.
  const char* name;
  std::string file_name;
  // Apart from an empty file: without a value no file is made, as the missing file and the
  // standard input cases need.
  std::optional<std::string> file;  // the file's bytes, when it is made
  std::vector<std::string> arguments;
  std::optional<std::string> input;  // standard input
  std::vector<std::string> rows;     // accepted: what the crawl shows
  // Empty for an accepted message; the test chooses between its two sets of checks by this field
  // alone.
  std::string line;                  // refused: the one line on standard error, status 2
};

MessageCase Shows(const char* name, std::string file, std::vector<std::string> rows) {
  return {name, "ad.txt", std::move(file), {"--message", "<file>"}, {}, std::move(rows), {}};
}

MessageCase Refuses(const char* name, std::string file, std::string line) {
  return {name, "ad.txt", std::move(file), {"--message", "<file>"}, {}, {}, std::move(line)};
}

const std::string kNotInFont = " is not in the crawl's font (A-Z, 0-9 and space)";

std::vector<MessageCase> Cases() {
  // Lines and columns in the refusals count from 1: in "AD\nHERE\nALL!\n" the '!' is the fourth
  // character of the third line, hence 3:4. For a row too long the column is that of the first
  // character beyond the limit, 11 for 10 allowed.
  std::vector<MessageCase> cases = {
      Shows("small letters, CR LF and an empty line", "our board\r\n\r\n 555 0100\r\n",
            {"OUR BOARD", kBlank, " 555 0100"}),
      Shows("rows after the last line are blank", "\n\n\nCALL THE\n  SHED",
            {kBlank, kBlank, kBlank, "CALL THE", "  SHED"}),
      Refuses("a character outside the font", "AD\nHERE\nALL!\n",
              "adcrawl-capture: <file>:3:4: '!'" + kNotInFont),
      Refuses("a row too long", "ABCDEFGHIJK\n",
              "adcrawl-capture: <file>:1:11: a row holds at most 10 characters"),
      Refuses("91 lines", std::string(91, '\n'),
              "adcrawl-capture: <file>:91:1: a message holds at most 90 lines"),
      Refuses("a control character, by its code point", "OK\n\x1b]0;X\x07\n",
              "adcrawl-capture: <file>:2:1: U+001B" + kNotInFont),
      Refuses("a broken UTF-8 byte, escaped", "OK\xff\n",
              R"(adcrawl-capture: <file>:1:3: '\xff')" + kNotInFont),
      Refuses("a no-break space, by its code point", "M\xc2\xa0\n",
              "adcrawl-capture: <file>:1:2: U+00A0 (no-break space)" + kNotInFont),
      Refuses("a zero width space, by its code point", "M\xe2\x80\x8b\n",
              "adcrawl-capture: <file>:1:2: U+200B (zero width space)" + kNotInFont),
      Refuses("a Hangul filler, by its code point", "M\xe3\x85\xa4\n",
              "adcrawl-capture: <file>:1:2: U+3164 (Hangul filler)" + kNotInFont),
      Refuses("a combining grapheme joiner, by its code point", "M\xcd\x8f\n",
              "adcrawl-capture: <file>:1:2: U+034F (combining grapheme joiner)" + kNotInFont),
  };
  cases.push_back({"standard input",
                   "",
                   {},
                   {"--message", "-"},
                   "Call the\r\nShed\r\n",
                   {"CALL THE", "SHED"},
                   {}});
  cases.push_back({"standard input refused",
                   "",
                   {},
                   {"--message=-"},
                   "HELLO, BBS\n",
                   {},
                   "adcrawl-capture: standard input:1:6: ','" + kNotInFont});
  cases.push_back({"the value after '='", "ad.txt", "HI\n", {"--message=<file>"}, {}, {"HI"}, {}});
  cases.push_back({"a name with a line end, escaped",
                   "a\nd.txt",
                   "HI!\n",
                   {"--message", "<file>"},
                   {},
                   {},
                   R"(adcrawl-capture: <dir>/a\nd.txt:1:3: '!')" + kNotInFont});
  // The name is written as two literals because a hex escape takes in each hex digit that follows:
  // "\x8bb" would be one escape, not a byte and the letter b.
  cases.push_back({"a name with a zero width space, escaped",
                   "a\xe2\x80\x8b"
                   "b.txt",
                   "HI!\n",
                   {"--message", "<file>"},
                   {},
                   {},
                   R"(adcrawl-capture: <dir>/a\xe2\x80\x8bb.txt:1:3: '!')" + kNotInFont});
  cases.push_back({"a name with a variation selector, escaped",
                   "a\xef\xb8\x8f"
                   "b.txt",
                   "HI!\n",
                   {"--message", "<file>"},
                   {},
                   {},
                   R"(adcrawl-capture: <dir>/a\xef\xb8\x8fb.txt:1:3: '!')" + kNotInFont});
  cases.push_back({"a missing file",
                   "missing.txt",
                   {},
                   {"--message", "<file>"},
                   {},
                   {},
                   "adcrawl-capture: cannot read the message <file>: No such file or directory"});
  cases.push_back({"a folder",
                   "",
                   {},
                   {"--message", "<dir>"},
                   {},
                   {},
                   "adcrawl-capture: cannot read the message <dir>: Is a directory"});
  return cases;
}

TEST(MessageCasesTest, EachMessageIsShownOrRefusedBeforeAnythingIsWritten) {
  // Rendered once for the whole loop, as it does not depend on the case.
  const Frames built_in = ShownInProcess(nullptr, kFirstCompared, kComparedFrames);
  for (const MessageCase& c : Cases()) {
    SCOPED_TRACE(c.name);
    const ScratchFolder folder;
    const std::string file = folder.Path(c.file_name);
    const auto filled = [&](const std::string& text) {
      const std::string dir = folder.Path("");
      // "<dir>" loses the last character of the folder's path, the slash, since the expected lines
      // bring their own, as in "<dir>/a\nd.txt".
      return Replaced(Replaced(text, "<file>", file), "<dir>", dir.substr(0, dir.size() - 1));
    };
    if (c.file) {
      std::ofstream(file, std::ios::binary) << *c.file;
    }
    ToolSetup setup;
    if (c.input) {
      setup.stdin_path = folder.Path("input");
      std::ofstream(setup.stdin_path, std::ios::binary) << *c.input;
    }
    std::vector<std::string> arguments;
    for (const std::string& word : c.arguments) {
      arguments.push_back(filled(word));
    }
    const std::string raw = folder.Path("frames.raw");
    arguments.insert(arguments.end(), {"--raw", raw, "--skip", std::to_string(kFirstCompared),
                                       "--frames", std::to_string(kComparedFrames)});
    const ToolRun run = RunTool(arguments, setup);
    EXPECT_EQ(run.out, "");
    // A refusal must give status 2 and exactly the expected line, and must come before the raw
    // file is made.
    if (!c.line.empty()) {
      EXPECT_EQ(run.status, 2);
      EXPECT_EQ(run.err, filled(c.line) + "\n");
      EXPECT_FALSE(std::filesystem::exists(raw)) << "nothing written";
      continue;
    }
    EXPECT_EQ(run.status, 0) << run.err;
    EXPECT_EQ(run.err, "");
    const OwnMessage message{c.rows};
    const Frames shown = ReadFile(raw);
    EXPECT_TRUE(shown == ShownInProcess(&message, kFirstCompared, kComparedFrames));
    // Without this, a tool and a TestPc that both ignored the message would still agree with each
    // other.
    EXPECT_FALSE(shown == built_in) << "the crawl shows the message";
  }
}

TEST(MessageCasesTest, PrintedMessageReadBackGivesTheDefaultCycleByteForByte) {
  const ScratchFolder folder;
  // The unknown option must do no harm: --print-message is expected to succeed with nothing on
  // standard error whatever follows it.
  const ToolRun printed = RunTool({"--print-message", "--no-such-option"});
  EXPECT_EQ(printed.status, 0);
  EXPECT_EQ(printed.err, "");
  EXPECT_EQ(printed.out, BuiltInMessageFile());
  const std::string file = folder.Path("built-in.txt");
  std::ofstream(file, std::ios::binary) << printed.out;
  const std::string raw = folder.Path("cycle.raw");
  // The first cycle, and the first frame after the restart.
  const ToolRun run = RunTool({"--message", file, "--raw", raw, "--frames", "780"});
  EXPECT_EQ(run.status, 0) << run.err;
  EXPECT_TRUE(ReadFile(raw) == ShownInProcess(nullptr, 0, 780));
}

}  // namespace
}  // namespace adcrawl::capture
