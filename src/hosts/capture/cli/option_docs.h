#pragma once

#include <string>

#include "hosts/common/option_docs.h"

namespace adcrawl::capture {

// What adcrawl-capture says of its options, all made from the option table.
hosts::OptionDocument CaptureDocument();

// --help.
std::string HelpText();

// The manual page's OPTIONS section, in troff, from its ".SH OPTIONS" on.
std::string ManPageOptions();

// The bash completion script.
std::string BashCompletion();

}  // namespace adcrawl::capture
