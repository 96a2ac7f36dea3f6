#pragma once

#include <optional>
#include <span>
#include <string>
#include <vector>

#include "hosts/common/option_docs.h"
#include "hosts/common/option_table.h"
#include "hosts/common/shared_options.h"

namespace adcrawl::window {

// The window host's own options, as an emulator takes them: they are the PC's
// and its monitor's, not the program's. Plain words, and everything after
// "--", are the program's command line, which the program ignores.
struct WindowOptions {
  hosts::Request request = hosts::Request::kRun;
  bool fullscreen = false;
  // A screensaver's window to draw in (see x11::HandedOverWindow).
  bool root = false;
  std::optional<unsigned long> window_id = std::nullopt;
  std::optional<std::string> message = std::nullopt;  // a file, "-" for standard input

  bool operator==(const WindowOptions&) const = default;
};

using OptionRow = hosts::OptionRow<WindowOptions>;

// The reading of the command line, --help, the manual page's OPTIONS and the
// bash completion all follow this table.
std::span<const OptionRow> WindowOptionTable();

hosts::OptionDocument WindowDocument();

// Reads the arguments after the program's name. --help, --version and
// --print-message act as soon as they are reached, whatever follows. Throws
// hosts::UsageError for an argument that begins with "-" and is none of ours
// (before "--").
WindowOptions ReadWindowOptions(const std::vector<std::string>& arguments);

}  // namespace adcrawl::window
