#pragma once

#include <optional>
#include <span>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

namespace adcrawl::window {

// The window host's own options, as an emulator takes them: they are the PC's
// and its monitor's, not the program's. Plain words, and everything after
// "--", are the program's command line, which the program ignores.
struct WindowOptions {
  bool fullscreen = false;
  // A screensaver's window to draw in (see x11::HandedOverWindow).
  bool root = false;
  std::optional<unsigned long> window_id = std::nullopt;
  std::optional<std::string> message = std::nullopt;  // a file, "-" for standard input
  bool print_message = false;
  bool help = false;
  bool version = false;

  bool operator==(const WindowOptions&) const = default;
};

// Arguments adcrawl cannot act on; main reports them on one line and exits with 2.
struct UsageError : std::invalid_argument {
  using std::invalid_argument::invalid_argument;
};

// One row of the option table, from which the reading, --help and the manual
// page's list follow. `name` is written as it is typed: "--fullscreen" takes
// GNU's "--name=VALUE" and unique abbreviations, a single-dash "-name" only
// its whole self. `argument` names the value an option takes ("" for none);
// `take` stores the option, and its value, and throws UsageError for a bad one.
struct OptionRow {
  std::string_view name;
  std::string_view short_name;  // "-h", or ""
  std::string_view argument;
  std::string_view help;
  void (*take)(WindowOptions& options, std::string_view value);
};

std::span<const OptionRow> WindowOptionTable();

// Reads the arguments after the program's name. --help, --version and
// --print-message act as soon as they are reached, whatever follows. Throws UsageError for an
// argument that begins with "-" and is none of ours (before "--").
WindowOptions ReadWindowOptions(const std::vector<std::string_view>& arguments);

std::string WindowHelpText();

}  // namespace adcrawl::window
