#include "hosts/window/window_options.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <initializer_list>
#include <optional>
#include <sstream>
#include <string>
#include <string_view>
#include <vector>

#include "hosts/common/usage_error.h"

namespace adcrawl::window {
namespace {

// Read through GetParam(), which cppcheck does not follow.
struct OptionsCase {
  // cppcheck-suppress unusedStructMember
  std::vector<std::string> arguments;
  // cppcheck-suppress unusedStructMember
  WindowOptions options;
};

class WindowOptionsCases : public ::testing::TestWithParam<OptionsCase> {};

// The whole structure is compared, so an option that is set without being asked for fails as well.
TEST_P(WindowOptionsCases, TakeTheHostsOwnAndLeaveTheRest) {
  EXPECT_EQ(ReadWindowOptions(GetParam().arguments), GetParam().options);
}

INSTANTIATE_TEST_SUITE_P(
    Arguments, WindowOptionsCases,
    ::testing::Values(
        OptionsCase{{}, {}}, OptionsCase{{"x", "7", "foo", "-"}, {}},
        OptionsCase{{"--fullscreen"}, {.fullscreen = true}},
        OptionsCase{{"a", "--fullscreen", "b"}, {.fullscreen = true}},
        // GNU abbreviations, down to one letter while unique.
        OptionsCase{{"--full"}, {.fullscreen = true}}, OptionsCase{{"--f"}, {.fullscreen = true}},
        OptionsCase{{"--vers"}, {.request = hosts::Request::kVersion}},
        OptionsCase{{"-h"}, {.request = hosts::Request::kHelp}},
        OptionsCase{{"-V"}, {.request = hosts::Request::kVersion}},
        // A screensaver's window: decimal, or hexadecimal as xscreensaver writes it.
        // xscreensaver 6 writes them with two dashes.
        OptionsCase{{"-root"}, {.root = true}}, OptionsCase{{"--root"}, {.root = true}},
        OptionsCase{{"--window-id=0x10"}, {.window_id = 16}},
        OptionsCase{{"-window-id", "0x2A"}, {.window_id = 42}},
        OptionsCase{{"-window-id=17", "x"}, {.window_id = 17}},
        OptionsCase{{"-window-id", "0xffffffff"}, {.window_id = 0xffffffff}},
        OptionsCase{{"--window-id", "17"}, {.window_id = 17}},
        OptionsCase{{"--win=17"}, {.window_id = 17}}, OptionsCase{{"--ro"}, {.root = true}},
        // Both named, but --help comes first.
        OptionsCase{{"-root", "-window-id", "5", "--help"},
                    {.request = hosts::Request::kHelp, .root = true, .window_id = 5}},
        // Help and version act when reached: what follows is not read.
        OptionsCase{{"--fullscreen", "--help", "--bad"},
                    {.request = hosts::Request::kHelp, .fullscreen = true}},
        OptionsCase{{"x", "--version", "-z"}, {.request = hosts::Request::kVersion}},
        // A message file: the next word or after "=", "-" among them.
        OptionsCase{{"--message", "ad.txt"}, {.message = "ad.txt"}},
        OptionsCase{{"--mess=-", "x"}, {.message = "-"}},
        OptionsCase{{"--message", "--fullscreen"}, {.message = "--fullscreen"}},
        OptionsCase{{"--fullscreen", "--print-message", "--bad"},
                    {.request = hosts::Request::kPrintMessage, .fullscreen = true}},
        OptionsCase{{"--p"}, {.request = hosts::Request::kPrintMessage}},
        // After "--" everything is the program's.
        OptionsCase{{"--", "--help", "-x"}, {}},
        OptionsCase{{"--fullscreen", "--", "--version", "--"}, {.fullscreen = true}}));

struct RefusalCase {
  // cppcheck-suppress unusedStructMember
  std::vector<std::string> arguments;
  // cppcheck-suppress unusedStructMember
  std::string line;
};

class WindowOptionRefusals : public ::testing::TestWithParam<RefusalCase> {};

TEST_P(WindowOptionRefusals, NameTheArgumentAndTheNearestOption) {
  try {
    ReadWindowOptions(GetParam().arguments);
    FAIL() << "accepted";
  } catch (const hosts::UsageError& error) {
    EXPECT_EQ(error.what(), GetParam().line);
  }
}

INSTANTIATE_TEST_SUITE_P(
    Arguments, WindowOptionRefusals,
    ::testing::Values(
        RefusalCase{{"--fulscreen"}, "unknown option '--fulscreen'; did you mean '--fullscreen'?"},
        RefusalCase{{"--FULLSCREEN"},
                    "unknown option '--FULLSCREEN'; did you mean '--fullscreen'?"},
        RefusalCase{{"-fullscreen"}, "unknown option '-fullscreen'; did you mean '--fullscreen'?"},
        RefusalCase{{"--hlep"}, "unknown option '--hlep'; did you mean '--help'?"},
        RefusalCase{{"--verison=2"}, "unknown option '--verison=2'; did you mean '--version'?"},
        RefusalCase{{"-v"}, "unknown option '-v'; did you mean '-V'?"},
        // Nothing close: no guess.
        RefusalCase{{"-x"}, "unknown option '-x'"},
        RefusalCase{{"--geometry=640x480"}, "unknown option '--geometry=640x480'"},
        RefusalCase{{"-hV"}, "unknown option '-hV'"},
        RefusalCase{{"-h=1"}, "unknown option '-h=1'"},
        RefusalCase{{"--=x"}, "unknown option '--=x'"},
        RefusalCase{{"--fullscreen=yes"}, "--fullscreen takes no value"},
        RefusalCase{{"--full=1"}, "--fullscreen takes no value"},
        RefusalCase{{"-root=1"}, "--root takes no value"},
        RefusalCase{{"-window-id"}, "--window-id needs a value"},
        RefusalCase{{"-window-id", "0x"}, "--window-id needs an X window number, not '0x'"},
        RefusalCase{{"-window-id", "12ab"}, "--window-id needs an X window number, not '12ab'"},
        RefusalCase{{"-window-id", "0"}, "--window-id needs an X window number, not '0'"},
        RefusalCase{{"-window-id", "-5"}, "--window-id needs an X window number, not '-5'"},
        RefusalCase{{"-window-id", "99999999999999999999999"},
                    "--window-id needs an X window number, not '99999999999999999999999'"},
        RefusalCase{{"-window-id", "0x100000000"},
                    "--window-id needs an X window number, not '0x100000000'"},
        RefusalCase{{"-root", "-window-id", "0x1e00003"},
                    "--root and --window-id each name the window to draw in: give one"},
        // A single-dash name is typed whole, and no other long name takes one dash.
        RefusalCase{{"-window"}, "unknown option '-window'; did you mean '-window-id'?"},
        RefusalCase{{"-ro"}, "unknown option '-ro'"}, RefusalCase{{"-f"}, "unknown option '-f'"},
        RefusalCase{{"-message", "ad.txt"}, "unknown option '-message'; did you mean '--message'?"},
        RefusalCase{{"-help"}, "unknown option '-help'; did you mean '--help'?"},
        RefusalCase{{"-hroot"}, "unknown option '-hroot'; did you mean '-root'?"},
        RefusalCase{{"--message"}, "--message needs a value"},
        RefusalCase{{"--message="}, "--message needs a file name, not an empty one"},
        RefusalCase{{"--print-message=ad.txt"}, "--print-message takes no value"},
        // A refusal comes before a later --help.
        RefusalCase{{"--bad", "--help"}, "unknown option '--bad'"}));

// Plain words stay the program's wherever they stand, even where getopt
// would else stop at the first of them.
TEST(WindowOptions, ReadPastPlainWordsUnderPosixlyCorrect) {
  ::setenv("POSIXLY_CORRECT", "1", 1);
  const WindowOptions options = ReadWindowOptions({"x", "-root", "y", "--fullscreen"});
  ::unsetenv("POSIXLY_CORRECT");
  EXPECT_EQ(options, (WindowOptions{.fullscreen = true, .root = true}));
}

// Built piece by piece: g++ 12's optimiser warns falsely on "--" + string.
std::string Joined(std::initializer_list<std::string_view> parts) {
  std::string joined;
  for (const std::string_view part : parts) {
    joined += part;
  }
  return joined;
}

TEST(WindowOptions, HelpListsEveryRowOfTheTableInEightyColumns) {
  const std::string help = hosts::HelpText(WindowDocument());
  // The help with its folded lines joined, so that a summary reads as one line.
  constexpr std::size_t kColumn = 22;
  std::string unfolded;
  std::istringstream lines(help);
  for (std::string line; std::getline(lines, line);) {
    const bool folded = line.find_first_not_of(' ') == kColumn;
    unfolded.append(folded ? " " : "\n").append(line, folded ? kColumn : 0);
  }
  for (const OptionRow& row : WindowOptionTable()) {
    EXPECT_NE(help.find(Joined({"--", row.name})), std::string::npos) << row.name;
    EXPECT_NE(unfolded.find(row.summary), std::string::npos) << row.name;
    if (row.single_dash) {
      // With its value as a screensaver passes it: "-window-id ID, --window-id=ID".
      const std::string value = row.argument.empty() ? "" : " " + std::string(row.argument);
      EXPECT_NE(help.find(Joined({"-", row.name, value, ", --", row.name})), std::string::npos)
          << row.name;
    }
  }
  std::size_t start = 0;
  for (std::size_t end; (end = help.find('\n', start)) != std::string::npos; start = end + 1) {
    EXPECT_LE(end - start, 79U) << help.substr(start, end - start);
  }
}

}  // namespace
}  // namespace adcrawl::window
