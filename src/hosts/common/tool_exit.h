#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "hosts/common/option_docs.h"
#include "hosts/common/shared_options.h"
#include "hosts/common/usage_error.h"

namespace adcrawl::hosts {

inline constexpr int kUsageStatus = 2;

// One line on standard error, "PROGRAM: MESSAGE" with its controls escaped;
// returns `status`.
int Fail(std::string_view program, const std::string& message, int status);

// Arguments the tool cannot act on: the line ends "(see --help)", status 2.
int FailUsage(std::string_view program, const UsageError& error);

// The text --help, --version or --print-message asked for, on standard
// output: 0 once it has all been written, else 1 and a line that says why.
int WriteAskedText(std::string_view program, const std::string& text);

// For --help, --version or --print-message, the status of writing its text
// (help from `document`, "PROGRAM VERSION" for the version); none for the run.
std::optional<int> AnswerRequest(Request request, const OptionDocument& document,
                                 std::string_view version);

}  // namespace adcrawl::hosts
