#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace adcrawl::hosts {

// Where options are listed in --help and the manual page: a tool's groups, in
// the order it lists them.
struct OptionGroup {
  std::string_view help_heading{};  // empty: the rows follow a blank line
  std::string_view man_heading{};
  std::string_view man_intro{};
};

// What shell completion offers for an option's value.
enum class ValueCompletion { kNothing, kFiles, kPngFiles, kFolders, kWords };

// What the reading of the command line and the documents know of an option,
// whatever tool it belongs to.
struct OptionEntry {
  std::string_view name{};      // without its dashes: "frames"
  char short_name = 0;          // 'h' for -h, or 0
  bool single_dash = false;     // "-root" works too, typed whole
  std::string_view argument{};  // the value's name ("N", "FILE"), empty for none
  const OptionGroup* group = nullptr;
  std::string_view summary{};
  std::string_view details{};
  std::optional<std::uint64_t> least{};
  std::uint64_t most = 0;
  std::optional<std::uint64_t> shown_default{};
  std::string_view default_note{};
  ValueCompletion completion = ValueCompletion::kNothing;
  std::string_view completion_words{};

  bool TakesNumber() const { return least.has_value(); }
};

// No more than the common columns.
struct NoExtra {};

// One option of a tool whose options are an `Options`. The reading of the
// command line, --help, the manual page's OPTIONS section and the bash
// completion all follow the tool's table of these, so a new option is one row.
// `Extra` holds what only that tool's rows carry.
template <class Options, class Extra = NoExtra>
struct OptionRow {
  std::string_view name{};
  char short_name = 0;
  // Also "-name" with one dash, as programs that start others pass it (a
  // screensaver's "-root"); only whole, never shortened.
  bool single_dash = false;
  std::string_view argument{};
  const OptionGroup* group = nullptr;
  // What it does, as --help says it: short, lower case, no full stop. The
  // manual page makes a sentence of it and adds `details`.
  std::string_view summary{};
  std::string_view details{};
  // A number's least and greatest value, for a row whose argument is a number.
  std::optional<std::uint64_t> least{};
  std::uint64_t most = 0;
  // The value a default Options holds, shown as the default; and words after
  // it ("one cycle"), or in its place where there is no number.
  std::optional<std::uint64_t> (*shown_default)(const Options& options) = nullptr;
  std::string_view default_note{};
  ValueCompletion completion = ValueCompletion::kNothing;
  std::string_view completion_words{};  // for kWords
  // Stores the option, with its value: a number already checked against the
  // range, or else the text. Throws UsageError for a bad one.
  void (*take)(Options& options, std::uint64_t number, const std::string& text) = nullptr;
  Extra extra{};

  bool TakesNumber() const { return least.has_value(); }

  OptionEntry Entry() const {
    return {name,
            short_name,
            single_dash,
            argument,
            group,
            summary,
            details,
            least,
            most,
            shown_default != nullptr ? shown_default(Options{}) : std::nullopt,
            default_note,
            completion,
            completion_words};
  }
};

template <class Row>
std::vector<OptionEntry> Entries(std::span<const Row> rows) {
  std::vector<OptionEntry> entries;
  entries.reserve(rows.size());
  for (const Row& row : rows) {
    entries.push_back(row.Entry());
  }
  return entries;
}

// "--frames".
std::string OptionName(const OptionEntry& entry);

// "(default 780, one cycle; 1 to 1,000,000,000,000)", or empty for an option
// with neither a default nor a range.
std::string DefaultAndRange(const OptionEntry& entry);

template <class Options, class Extra>
std::string OptionName(const OptionRow<Options, Extra>& row) {
  return OptionName(row.Entry());
}

template <class Options, class Extra>
std::string DefaultAndRange(const OptionRow<Options, Extra>& row) {
  return DefaultAndRange(row.Entry());
}

// 655360 as "655,360".
std::string GroupedNumber(std::uint64_t number);

}  // namespace adcrawl::hosts
