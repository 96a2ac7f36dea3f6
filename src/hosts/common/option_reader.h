#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <span>
#include <string>
#include <vector>

#include "hosts/common/option_table.h"

namespace adcrawl::hosts {

// Called for each option in the order given, with its entry's index, its value
// as a number (already checked against the entry's range) where it takes one,
// and as text. Returns false to stop reading at once (--help, --version).
using TakeOption =
    std::function<bool(std::size_t index, std::uint64_t number, const std::string& text)>;

// Reads the arguments after the program's name as GNU tools read theirs
// (getopt_long: "--name=VALUE" or "--name VALUE", unique abbreviations, "-h",
// "--" ends the options) and returns the other words, in order. Where a table
// has single-dash names, getopt_long_only reads "-root" and "-window-id=5" too,
// and a word of one dash must be such a name, whole, or one short name. Throws
// UsageError for an option it does not know (naming the nearest of the table's
// where one is close), a missing or unwanted value, or a number out of range.
std::vector<std::string> ReadOptions(const std::string& program,
                                     std::span<const OptionEntry> entries,
                                     const std::vector<std::string>& arguments,
                                     const TakeOption& take);

}  // namespace adcrawl::hosts
