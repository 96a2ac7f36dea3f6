/*
 * Pins down how command-line words become a TermOptions value, and what the user reads when they
 * can't. ParseTermArguments either returns the options or throws hosts::UsageError, whose text is
 * compared word for word. The help text is built from TermDocument and held against
 * TermOptionTable, so a row added to the table must appear there too.
 */
#include "hosts/term/term_options.h"

#include <gtest/gtest.h>

#include "hosts/common/usage_error.h"

namespace adcrawl::term {
namespace {

TEST(TermOptionsTest, ReadsEachOption) {
  const TermOptions options =
      ParseTermArguments({"--mode=256", "--seconds", "30", "--message", "-"});
  EXPECT_EQ(options.mode, OutputMode::k256Colours);
  EXPECT_EQ(options.seconds, 30U);
  EXPECT_EQ(options.message, "-");
  EXPECT_EQ(options.request, Request::kRun);
  for (const char* mode : {"sixel", "kitty", "truecolor", "256", "16"}) {
    // Each name must survive the trip to an OutputMode and back through ModeName.
    EXPECT_EQ(ModeName(*ParseTermArguments({std::string("--mode=") + mode}).mode), mode);
  }
}

TEST(TermOptionsTest, ActsOnRequestsAsSoonAsReached) {
  // Parsing on would refuse the unknown '--bogus', so getting kHelp back shows that it stops at
  // -h.
  EXPECT_EQ(ParseTermArguments({"-h", "--bogus"}).request, Request::kHelp);
  EXPECT_EQ(ParseTermArguments({"-V"}).request, Request::kVersion);
  EXPECT_EQ(ParseTermArguments({"--print-message", "x"}).request, Request::kPrintMessage);
}

TEST(TermOptionsTest, RefusesInOneLine) {
  const struct {
    std::vector<std::string> arguments;
    std::string line;
  } cases[] = {
      {{"--mode=vt100"}, "--mode takes sixel, kitty, truecolor, 256 or 16, not 'vt100'"},
      {{"--seconds=0"}, "--seconds takes a whole number from 1 to 86400, not '0'"},
      {{"--secnods=5"}, "unknown option '--secnods=5'; did you mean '--seconds'?"},
      {{"--message="}, "--message needs a file name, not an empty one"},
      {{"word"}, "unexpected argument 'word'"},
      {{"--mode"}, "--mode needs a value"},
  };
  for (const auto& each : cases) {
    try {
      ParseTermArguments(each.arguments);
      // ADD_FAILURE, unlike FAIL, doesn't leave the test, so the remaining cases still run.
      ADD_FAILURE() << each.arguments.front() << " accepted";
    } catch (const hosts::UsageError& error) {
      EXPECT_EQ(error.what(), each.line);
    }
  }
}

TEST(TermOptionsTest, HelpFitsEightyColumnsAndNamesEveryOption) {
  const std::string help = hosts::HelpText(TermDocument());
  for (const OptionRow& row : TermOptionTable()) {
    EXPECT_NE(help.find("--" + std::string(row.name)), std::string::npos) << row.name;
  }
  std::size_t start = 0;
  for (std::size_t end; (end = help.find('\n', start)) != std::string::npos; start = end + 1) {
    // The newline itself isn't counted in end - start.
    EXPECT_LE(end - start, 79U) << help.substr(start, end - start);
  }
}

}  // namespace
}  // namespace adcrawl::term
