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
  std::string mode;
  bool help = false;
};

constexpr OptionGroup kOnly{"", "Options", ""};

using Row = OptionRow<ToolOptions>;

constexpr Row kRows[] = {
    {.name = "seconds",
     .argument = "N",
     .group = &kOnly,
     .summary = "end after N seconds",
     .least = 1,
     .most = 100,
     .shown_default = [](const ToolOptions& o) -> std::optional<std::uint64_t> {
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

struct Outcome {
  ToolOptions options;
  std::vector<std::string> words;
};

Outcome Read(const std::vector<std::string>& arguments) {
  Outcome outcome;
  const std::vector<OptionEntry> entries = Entries(std::span<const Row>(kRows));
  outcome.words = ReadOptions("tool", entries, arguments,
                              [&](std::size_t n, std::uint64_t number, const std::string& text) {
                                kRows[n].take(outcome.options, number, text);
                                return !outcome.options.help;
                              });
  return outcome;
}

TEST(OptionReaderTest, ReadsAsGnuToolsDo) {
  const Outcome outcome = Read({"--sec=7", "word", "--mode", "two", "--", "--help"});
  EXPECT_EQ(outcome.options.seconds, 7U);
  EXPECT_EQ(outcome.options.mode, "two");
  EXPECT_FALSE(outcome.options.help);
  EXPECT_EQ(outcome.words, (std::vector<std::string>{"word", "--help"}));
}

TEST(OptionReaderTest, StopsWhereTheToolSays) {
  const Outcome outcome = Read({"-h", "--bogus", "--seconds=0"});
  EXPECT_TRUE(outcome.options.help);
  EXPECT_TRUE(outcome.words.empty());
}

TEST(OptionReaderTest, RefusesInOneLine) {
  const struct {
    std::vector<std::string> arguments;
    std::string line;
  } cases[] = {
      {{"--secnods=3"}, "unknown option '--secnods=3'; did you mean '--seconds'?"},
      {{"--mdoe"}, "unknown option '--mdoe'; did you mean '--mode'?"},
      {{"--bogus"}, "unknown option '--bogus'"},
      {{"-x"}, "unknown option '-x'"},
      {{"--m"}, "option '--m' is ambiguous: it could be --mode, --message"},
      {{"--seconds"}, "--seconds needs a value"},
      {{"--help=1"}, "--help takes no value"},
      {{"--seconds=0"}, "--seconds takes a whole number from 1 to 100, not '0'"},
      {{"--seconds=1x"}, "--seconds takes a whole number from 1 to 100, not '1x'"},
  };
  for (const auto& each : cases) {
    try {
      Read(each.arguments);
      ADD_FAILURE() << each.arguments.front() << " accepted";
    } catch (const UsageError& error) {
      EXPECT_EQ(error.what(), each.line);
    }
  }
}

TEST(OptionReaderTest, DocumentsFollowTheTable) {
  constexpr const OptionGroup* kGroups[] = {&kOnly};
  const OptionDocument document{.program = "the-tool",
                                .help_intro = "Usage: the-tool\n",
                                .help_end = "The end.\n",
                                .groups = kGroups,
                                .entries = Entries(std::span<const Row>(kRows))};
  EXPECT_EQ(HelpText(document),
            "Usage: the-tool\n"
            "\n"
            "  --seconds=N         end after N seconds (default 5; 1 to 100)\n"
            "  --mode=NAME         draw in NAME\n"
            "  --message=FILE      the message in FILE\n"
            "  -h, --help          show this help and exit\n"
            "\n"
            "The end.\n");
  const std::string man = ManPageOptions(document);
  EXPECT_NE(man.find(".BI \\-\\-seconds= N\nEnd after \\fIN\\fR seconds (default 5; 1 to 100).\n"),
            std::string::npos)
      << man;
  const std::string completion = BashCompletion(document);
  EXPECT_NE(completion.find("complete -F _the_tool the-tool\n"), std::string::npos);
  EXPECT_NE(completion.find("compgen -W \"one two\""), std::string::npos);
  EXPECT_NE(completion.find("--seconds= --mode= --message= --help -h"), std::string::npos);
}

}  // namespace
}  // namespace adcrawl::hosts
