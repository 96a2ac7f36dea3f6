#include "hosts/window/window_options.h"

#include <gtest/gtest.h>

#include <optional>

namespace adcrawl::window {
namespace {

// Read through GetParam(), which cppcheck does not follow.
struct OptionsCase {
  // cppcheck-suppress unusedStructMember
  std::vector<std::string_view> arguments;
  // cppcheck-suppress unusedStructMember
  WindowOptions options;
};

class WindowOptionsCases : public ::testing::TestWithParam<OptionsCase> {};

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
        OptionsCase{{"--vers"}, {.version = true}}, OptionsCase{{"-h"}, {.help = true}},
        OptionsCase{{"-V"}, {.version = true}},
        // A screensaver's window: decimal, or hexadecimal as xscreensaver writes it.
        // xscreensaver 6 writes them with two dashes.
        OptionsCase{{"-root"}, {.root = true}}, OptionsCase{{"--root"}, {.root = true}},
        OptionsCase{{"--window-id=0x10"}, {.window_id = 16}},
        OptionsCase{{"-window-id", "0x2A"}, {.window_id = 42}},
        OptionsCase{{"-window-id=17", "x"}, {.window_id = 17}},
        OptionsCase{{"-window-id", "0xffffffff"}, {.window_id = 0xffffffff}},
        // Help and version act when reached: what follows is not read.
        OptionsCase{{"--fullscreen", "--help", "--bad"}, {.fullscreen = true, .help = true}},
        OptionsCase{{"x", "--version", "-z"}, {.version = true}},
        // A message file: the next word or after "=", "-" among them.
        OptionsCase{{"--message", "ad.txt"}, {.message = "ad.txt"}},
        OptionsCase{{"--mess=-", "x"}, {.message = "-"}},
        OptionsCase{{"--message", "--fullscreen"}, {.message = "--fullscreen"}},
        OptionsCase{{"--fullscreen", "--print-message", "--bad"},
                    {.fullscreen = true, .print_message = true}},
        OptionsCase{{"--p"}, {.print_message = true}},
        // After "--" everything is the program's.
        OptionsCase{{"--", "--help", "-x"}, {}},
        OptionsCase{{"--fullscreen", "--", "--version", "--"}, {.fullscreen = true}}));

struct RefusalCase {
  // cppcheck-suppress unusedStructMember
  std::vector<std::string_view> arguments;
  // cppcheck-suppress unusedStructMember
  std::string line;
};

class WindowOptionRefusals : public ::testing::TestWithParam<RefusalCase> {};

TEST_P(WindowOptionRefusals, NameTheArgumentAndTheNearestOption) {
  try {
    ReadWindowOptions(GetParam().arguments);
    FAIL() << "accepted";
  } catch (const UsageError& error) {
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
        RefusalCase{{"--fullscreen=yes"}, "'--fullscreen' takes no value"},
        RefusalCase{{"--full=1"}, "'--fullscreen' takes no value"},
        RefusalCase{{"-window-id"}, "'--window-id' needs a value, ID"},
        RefusalCase{{"-window-id", "0x"}, "'--window-id' needs an X window number, not '0x'"},
        RefusalCase{{"-window-id", "12ab"}, "'--window-id' needs an X window number, not '12ab'"},
        RefusalCase{{"-window-id", "0"}, "'--window-id' needs an X window number, not '0'"},
        RefusalCase{{"-window-id", "-5"}, "'--window-id' needs an X window number, not '-5'"},
        RefusalCase{{"-window-id", "99999999999999999999999"},
                    "'--window-id' needs an X window number, not '99999999999999999999999'"},
        RefusalCase{{"-window-id", "0x100000000"},
                    "'--window-id' needs an X window number, not '0x100000000'"},
        RefusalCase{{"-root", "-window-id", "0x1e00003"},
                    "'--root' and '--window-id' each name the window to draw in: give one"},
        RefusalCase{{"-window"}, "unknown option '-window'; did you mean '-window-id'?"},
        RefusalCase{{"--message"}, "'--message' needs a value, FILE"},
        RefusalCase{{"--message="}, "'--message' needs a file name, not an empty one"},
        RefusalCase{{"--print-message=ad.txt"}, "'--print-message' takes no value"},
        // A refusal comes before a later --help.
        RefusalCase{{"--bad", "--help"}, "unknown option '--bad'"}));

TEST(WindowOptions, HelpListsEveryRowOfTheTable) {
  const std::string help = WindowHelpText();
  for (const OptionRow& row : WindowOptionTable()) {
    EXPECT_NE(help.find(std::string(row.name) + " "), std::string::npos) << row.name;
    EXPECT_NE(help.find(std::string(row.help)), std::string::npos) << row.name;
    if (!row.short_name.empty()) {
      EXPECT_NE(help.find(std::string(row.short_name) + ", " + std::string(row.name)),
                std::string::npos);
    }
  }
  EXPECT_NE(help.find("  --  "), std::string::npos);
}

}  // namespace
}  // namespace adcrawl::window
