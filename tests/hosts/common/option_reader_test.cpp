/*
 * Tests a table-driven option reader together with the help, manual and completion texts made from
 * the same tables. Two tables, kRows and kHandedRows, describe small tools, and Entries turns
 * their rows into what ReadOptions and the document writers take. ReadBy hands each option found
 * back to its row's take, which stores it in the options struct; ExpectRefusals matches the
 * UsageError text for bad arguments. Row order matters, as it shows in the ambiguity message and
 * in the documents.
 */
#include "hosts/common/option_reader.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "hosts/common/option_docs.h"
#include "hosts/common/usage_error.h"

namespace adcrawl::hosts {
namespace {

// A small tool of its own: what the reader and the documents make of any table.
struct ToolOptions {
  std::uint64_t seconds = 5;
  // Read through the reader's template, which cppcheck does not follow.
  // cppcheck-suppress unusedStructMember
  std::string mode;
  // ReadBy stops on this member, so an options struct used with it must have one of this name.
  bool help = false;
};

// The constexpr rows and group lists hold its address, which needs the static storage that
// namespace scope gives.
constexpr OptionGroup kOnly{"", "Options", ""};

using Row = OptionRow<ToolOptions>;

// Designated initialisers must keep the order in which OptionRow declares its members. A row
// without an argument is a flag, and giving it a value is refused. Each take gets the value both
// as a number and as text and uses the one that suits it: seconds the number, mode the text.
constexpr Row kRows[] = {
    {.name = "seconds",
     .argument = "N",
     .group = &kOnly,
     .summary = "end after N seconds",
     .least = 1,
     .most = 100,
     .shown_default = [](const ToolOptions& o) -> std::optional<std::uint64_t> {
       // Takes the default from an options object, so the help's "default 5" follows the initial
       // value of seconds and is not written twice.
       return o.seconds;
     },
     .take = [](ToolOptions& o, std::uint64_t n, const std::string&) { o.seconds = n; }},
    {.name = "mode",
     .argument = "NAME",
     .group = &kOnly,
     .summary = "draw in NAME",
     .completion = ValueCompletion::kWords,
     .completion_words = "one two",
     .take = [](ToolOptions& o, std::uint64_t, const std::string& text) { o.mode = text; }},
    {.name = "message",
     .argument = "FILE",
     .group = &kOnly,
     .summary = "the message in FILE",
     .completion = ValueCompletion::kFiles,
     .take = [](ToolOptions&, std::uint64_t, const std::string&) {}},
    {.name = "help",
     .short_name = 'h',
     .group = &kOnly,
     .summary = "show this help and exit",
     .take = [](ToolOptions& o, std::uint64_t, const std::string&) { o.help = true; }},
};

template <class Options>
struct Outcome {
  Options options;
  std::vector<std::string> words;
};

// What a tool with `rows` makes of `arguments`, stopping at its help.
template <class Options, std::size_t Count>
Outcome<Options> ReadBy(const OptionRow<Options> (&rows)[Count],
                        const std::vector<std::string>& arguments) {
  Outcome<Options> outcome;
  const std::vector<OptionEntry> entries = Entries(std::span<const OptionRow<Options>>(rows));
  // n is the position of the entry found and picks the row as well, so the entries must stand in
  // the same order as rows.
  outcome.words = ReadOptions("tool", entries, arguments,
                              [&](std::size_t n, std::uint64_t number, const std::string& text) {
                                rows[n].take(outcome.options, number, text);
                                // Returning false ends the reading, so nothing after the help
                                // option is looked at or refused.
                                return !outcome.options.help;
                              });
  return outcome;
}

struct Refusal {
  std::vector<std::string> arguments;
  std::string line;
};

// Each case needs at least one argument, as front() names it in the failure. An exception of
// another type is not caught here and fails the test through googletest.
template <class Options, std::size_t Count>
void ExpectRefusals(const OptionRow<Options> (&rows)[Count], std::span<const Refusal> cases) {
  for (const Refusal& each : cases) {
    try {
      ReadBy(rows, each.arguments);
      ADD_FAILURE() << each.arguments.front() << " accepted";
    } catch (const UsageError& error) {
      EXPECT_EQ(error.what(), each.line);
    }
  }
}

TEST(OptionReaderTest, ReadsAsGnuToolsDo) {
  const Outcome<ToolOptions> outcome =
      ReadBy(kRows, {"--sec=7", "word", "--mode", "two", "--", "--help"});
  EXPECT_EQ(outcome.options.seconds, 7U);
  EXPECT_EQ(outcome.options.mode, "two");
  EXPECT_FALSE(outcome.options.help);
  EXPECT_EQ(outcome.words, (std::vector<std::string>{"word", "--help"}));
}

TEST(OptionReaderTest, StopsWhereTheToolSays) {
  // Both later arguments would be refused by themselves; they pass because -h ends the reading
  // first.
  const Outcome<ToolOptions> outcome = ReadBy(kRows, {"-h", "--bogus", "--seconds=0"});
  EXPECT_TRUE(outcome.options.help);
  EXPECT_TRUE(outcome.words.empty());
}

TEST(OptionReaderTest, RefusesInOneLine) {
  // A guess is offered only for a near miss: "--mdoe" is close to mode, "--bogus" to nothing.
  // "--m" begins two names, and the message lists them in table order. Zero falls just below the
  // least value of seconds, and "1x" shows that digits followed by other text are no number.
  const Refusal cases[] = {
      {{"--secnods=3"}, "unknown option '--secnods=3'; did you mean '--seconds'?"},
      {{"--mdoe"}, "unknown option '--mdoe'; did you mean '--mode'?"},
      {{"--bogus"}, "unknown option '--bogus'"},
      {{"-x"}, "unknown option '-x'"},
      // Letters and long names with one dash are guessed at too.
      {{"-H"}, "unknown option '-H'; did you mean '-h'?"},
      {{"-seconds=3"}, "unknown option '-seconds=3'; did you mean '--seconds'?"},
      {{"word", "-Hx"}, "unknown option '-Hx'"},
      {{"--m"}, "option '--m' is ambiguous: it could be --mode, --message"},
      {{"--seconds"}, "--seconds needs a value"},
      {{"--help=1"}, "--help takes no value"},
      {{"--seconds=0"}, "--seconds takes a whole number from 1 to 100, not '0'"},
      {{"--seconds=1x"}, "--seconds takes a whole number from 1 to 100, not '1x'"},
  };
  ExpectRefusals(kRows, cases);
}

// A tool that others start with single-dash names, as a screensaver's
// "-root": with one dash those are typed whole, with two they may be cut
// short as any long name; nothing else takes one dash.
// What was read, in order: "root window=5 ".
struct HandedOptions {
  // cppcheck-suppress unusedStructMember
  std::string read;
  bool help = false;
};

using HandedRow = OptionRow<HandedOptions>;

// Only root and window-id may be given with one dash. The row for fullscreen lacks the mark, so
// "--fullscreen" is read and "-fullscreen" refused.
constexpr HandedRow kHandedRows[] = {
    {.name = "root",
     .single_dash = true,
     .group = &kOnly,
     .summary = "draw on the root window",
     .take = [](HandedOptions& o, std::uint64_t, const std::string&) { o.read += "root "; }},
    {.name = "window-id",
     .single_dash = true,
     .argument = "ID",
     .group = &kOnly,
     .summary = "draw in the window ID",
     .take = [](HandedOptions& o, std::uint64_t,
                const std::string& text) { o.read += "window=" + text + " "; }},
    {.name = "fullscreen",
     .group = &kOnly,
     .summary = "start in fullscreen",
     .take = [](HandedOptions& o, std::uint64_t, const std::string&) { o.read += "fullscreen "; }},
    {.name = "help",
     .short_name = 'h',
     .group = &kOnly,
     .summary = "show this help and exit",
     .take = [](HandedOptions& o, std::uint64_t, const std::string&) { o.help = true; }},
};

TEST(OptionReaderTest, ReadsSingleDashNamesWhole) {
  // The value of window-id is kept as typed, so "0x10" is not turned into a number, and "-5" is
  // taken as a value despite its dash. A lone "-" is a word, and so is "-root" once "--" has
  // passed. In the last case -h stops the reading before "-bogus".
  const struct {
    std::vector<std::string> arguments;
    const char* read;
    std::vector<std::string> words;
  } cases[] = {
      {{"-root"}, "root ", {}},
      {{"--root"}, "root ", {}},
      {{"--ro"}, "root ", {}},
      {{"-window-id", "0x10"}, "window=0x10 ", {}},
      {{"-window-id=17", "x"}, "window=17 ", {"x"}},
      {{"--win", "-5"}, "window=-5 ", {}},
      {{"a", "-", "--full", "b", "--", "-root"}, "fullscreen ", {"a", "-", "b", "-root"}},
      {{"-root", "-h", "-bogus"}, "root ", {}},
  };
  for (const auto& each : cases) {
    const Outcome<HandedOptions> outcome = ReadBy(kHandedRows, each.arguments);
    EXPECT_EQ(outcome.options.read, each.read) << each.arguments.front();
    EXPECT_EQ(outcome.words, each.words) << each.arguments.front();
  }
}

TEST(OptionReaderTest, RefusesSingleDashWordsThatNameNoneWhole) {
  // "-ro" would do as a short form after two dashes but names nothing after one. Refusals about a
  // value name the option with two dashes even when one was typed. In the last case "-z" stands
  // before "-h", so it is refused before help can stop the reading.
  const Refusal cases[] = {
      {{"-ro"}, "unknown option '-ro'"},
      {{"-f"}, "unknown option '-f'"},
      {{"-fullscreen"}, "unknown option '-fullscreen'; did you mean '--fullscreen'?"},
      {{"-window"}, "unknown option '-window'; did you mean '-window-id'?"},
      {{"-hroot"}, "unknown option '-hroot'; did you mean '-root'?"},
      {{"-h=1"}, "unknown option '-h=1'"},
      {{"-root=1"}, "--root takes no value"},
      {{"-window-id"}, "--window-id needs a value"},
      {{"--rot"}, "unknown option '--rot'; did you mean '--root'?"},
      {{"x", "-z", "-h"}, "unknown option '-z'"},
  };
  ExpectRefusals(kHandedRows, cases);
}

TEST(OptionReaderTest, DocumentsFollowTheTable) {
  constexpr const OptionGroup* kGroups[] = {&kOnly};
  const OptionDocument document{.program = "the-tool",
                                .help_intro = "Usage: the-tool\n",
                                .help_end = "The end.\n",
                                .groups = kGroups,
                                .entries = Entries(std::span<const Row>(kRows))};
  // The descriptions start in column 22, counted from 0, and the default and range are added from
  // the row rather than written in its summary.
  EXPECT_EQ(HelpText(document),
            "Usage: the-tool\n"
            "\n"
            "  --seconds=N         end after N seconds (default 5; 1 to 100)\n"
            "  --mode=NAME         draw in NAME\n"
            "  --message=FILE      the message in FILE\n"
            "  -h, --help          show this help and exit\n"
            "\n"
            "The end.\n");
  // The manual reuses the help's summary with a capital, a full stop and the argument name in
  // italics. Option dashes are written "\-" so that roff sets them as minus signs, not hyphens.
  const std::string man = ManPageOptions(document);
  EXPECT_NE(man.find(".BI \\-\\-seconds= N\nEnd after \\fIN\\fR seconds (default 5; 1 to 100).\n"),
            std::string::npos)
      << man;
  const std::string completion = BashCompletion(document);
  // The function name takes underscores for the hyphens of the program name, while the command
  // itself keeps them.
  EXPECT_NE(completion.find("complete -F _the_tool the-tool\n"), std::string::npos);
  EXPECT_NE(completion.find("compgen -W \"one two\""), std::string::npos);
  // Names that take a value are offered with their "=", flags without.
  EXPECT_NE(completion.find("--seconds= --mode= --message= --help -h"), std::string::npos);
}

// The single-dash form shows its value as a separate word, as a screensaver
// passes it ("-window-id 0x1200007"), in --help, the manual and completion.
TEST(OptionReaderTest, DocumentsSingleDashNamesWithTheirValues) {
  constexpr const OptionGroup* kGroups[] = {&kOnly};
  const OptionDocument document{.program = "handed",
                                .help_intro = "Usage: handed\n",
                                .groups = kGroups,
                                .entries = Entries(std::span<const HandedRow>(kHandedRows))};
  // "-window-id ID, --window-id=ID" with its indent is 31 characters, past the description column
  // at 22, so the description moves to a line of its own. With no help_end given, the text ends
  // after the blank line.
  EXPECT_EQ(HelpText(document),
            "Usage: handed\n"
            "\n"
            "  -root, --root       draw on the root window\n"
            "  -window-id ID, --window-id=ID\n"
            "                      draw in the window ID\n"
            "  --fullscreen        start in fullscreen\n"
            "  -h, --help          show this help and exit\n"
            "\n");
  const std::string man = ManPageOptions(document);
  for (const char* name : {".TP\n.BR \\-root \", \" \\-\\-root\n",
                           ".TP\n.BR \\-window\\-id \" \\fIID\\fR, \" \\-\\-window\\-id "
                           "\"=\\fIID\\fR\"\nDraw in the window \\fIID\\fR.\n"}) {
    EXPECT_NE(man.find(name), std::string::npos) << man;
  }
  const std::string completion = BashCompletion(document);
  // Both spellings share one branch, which returns without offering anything as the value.
  EXPECT_NE(completion.find("    --window-id | -window-id)\n      return\n"), std::string::npos)
      << completion;
  // The two-dash names come first in table order, then the one-dash names, then the letter.
  EXPECT_NE(completion.find("\"--root --window-id= --fullscreen --help -root -window-id= -h\""),
            std::string::npos)
      << completion;
}

}  // namespace
}  // namespace adcrawl::hosts
