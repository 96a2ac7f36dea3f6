#pragma once

#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "hosts/common/option_table.h"

namespace adcrawl::hosts {

// What a tool says of its options, around the rows of its table.
struct OptionDocument {
  std::string_view program{};  // "adcrawl-capture"
  std::string_view help_intro{};
  std::string_view help_end{};
  std::span<const OptionGroup* const> groups{};  // in the order listed
  std::vector<OptionEntry> entries{};
};

// --help: the intro, each group's rows folded at 79 columns, the end.
std::string HelpText(const OptionDocument& document);

// The manual page's OPTIONS section, in troff, from its ".SH OPTIONS" on.
std::string ManPageOptions(const OptionDocument& document);

// The bash completion script.
std::string BashCompletion(const OptionDocument& document);

// The main of a tool's document writer, run at build time:
//   WRITER man TEMPLATE OUTPUT   the manual page, its marker line replaced by
//                                the OPTIONS section
//   WRITER bash OUTPUT           the bash completion
int WriteOptionDocuments(const OptionDocument& document, int argc, char** argv);

}  // namespace adcrawl::hosts
