#include "hosts/window/window_options.h"

#include <gtest/gtest.h>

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
    ::testing::Values(OptionsCase{{}, {}}, OptionsCase{{"-x", "7", "foo"}, {}},
                      OptionsCase{{"--fullscreen"}, {.fullscreen = true}},
                      OptionsCase{{"a", "--fullscreen", "b"}, {.fullscreen = true}},
                      OptionsCase{{"--help", "--fullscreen"}, {.fullscreen = true, .help = true}},
                      OptionsCase{{"x", "--version"}, {.version = true}},
                      // Only the whole word: these belong to the program.
                      OptionsCase{{"--fullscreen=1", "-fullscreen", "--help-me", "-h"}, {}},
                      // After "--" everything is the program's.
                      OptionsCase{{"--", "--help"}, {}},
                      OptionsCase{{"--fullscreen", "--", "--version", "--"},
                                  {.fullscreen = true}}));

TEST(WindowOptions, HelpNamesEveryOption) {
  const std::string help = WindowHelpText();
  for (const char* option : {"--fullscreen", "--help", "--version", "--  "}) {
    EXPECT_NE(help.find(option), std::string::npos) << option;
  }
}

}  // namespace
}  // namespace adcrawl::window
