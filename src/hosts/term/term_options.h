#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "hosts/common/option_docs.h"
#include "hosts/common/option_table.h"
#include "hosts/common/shared_options.h"
#include "hosts/term/output_mode.h"

namespace adcrawl::term {

using hosts::Request;

struct TermOptions {
  Request request = Request::kRun;
  std::optional<std::string> message;  // a message file, "-" for standard input
  std::optional<OutputMode> mode;      // without it, what the terminal says it can show
  std::optional<std::uint64_t> seconds;
};

using OptionRow = hosts::OptionRow<TermOptions>;

std::span<const OptionRow> TermOptionTable();

// --help, the manual page's OPTIONS and the completion, from the table.
hosts::OptionDocument TermDocument();

// The arguments after the program's name. Throws hosts::UsageError.
TermOptions ParseTermArguments(const std::vector<std::string>& arguments);

}  // namespace adcrawl::term
