#include "hosts/common/option_reader.h"

#include <getopt.h>

#include <charconv>
#include <optional>
#include <string_view>

#include "hosts/common/argument_vector.h"
#include "hosts/common/nearest_name.h"
#include "hosts/common/usage_error.h"

namespace adcrawl::hosts {
namespace {

// getopt_long's code for entry n: its short name, or this plus n.
constexpr int kFirstLongCode = 256;

std::vector<option> LongOptions(std::span<const OptionEntry> entries) {
  std::vector<option> table;
  for (std::size_t n = 0; n < entries.size(); ++n) {
    const OptionEntry& entry = entries[n];
    const int code =
        entry.short_name != 0 ? entry.short_name : kFirstLongCode + static_cast<int>(n);
    table.push_back({entry.name.data(), entry.argument.empty() ? no_argument : required_argument,
                     nullptr, code});
  }
  table.push_back({nullptr, 0, nullptr, 0});
  return table;
}

// ":hV": the short names, and ':' for a missing value.
std::string ShortOptions(std::span<const OptionEntry> entries) {
  std::string letters = ":";
  for (const OptionEntry& entry : entries) {
    if (entry.short_name != 0) {
      letters += entry.short_name;
      if (!entry.argument.empty()) {
        letters += ':';
      }
    }
  }
  return letters;
}

std::optional<std::size_t> IndexOf(std::span<const OptionEntry> entries, int code) {
  for (std::size_t n = 0; n < entries.size(); ++n) {
    if (entries[n].short_name != 0 && entries[n].short_name == code) {
      return n;
    }
  }
  const auto n = static_cast<std::size_t>(code - kFirstLongCode);
  return code >= kFirstLongCode && n < entries.size() ? std::optional(n) : std::nullopt;
}

std::uint64_t Number(const OptionEntry& entry, const std::string& text) {
  std::uint64_t number = 0;
  const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), number);
  if (error != std::errc{} || end != text.data() + text.size() || number < *entry.least ||
      number > entry.most) {
    throw UsageError(OptionName(entry) + " takes a whole number from " +
                     std::to_string(*entry.least) + " to " + std::to_string(entry.most) +
                     ", not '" + text + "'");
  }
  return number;
}

std::string UnknownLong(std::span<const OptionEntry> entries, const std::string& word,
                        const std::string& typed) {
  std::vector<std::string> names;
  for (const OptionEntry& entry : entries) {
    names.push_back(OptionName(entry));
  }
  const std::vector<std::string_view> views(names.begin(), names.end());
  std::string line = "unknown option '" + word + "'";
  if (const std::optional<std::string_view> nearest = NearestName("--" + typed, views)) {
    line += "; did you mean '";
    line += *nearest;
    line += "'?";
  }
  return line;
}

// getopt_long's '?' and ':' as one line.
std::string Refusal(std::span<const OptionEntry> entries, int result, char* const* argv) {
  const std::string word = argv[optind - 1];
  const std::optional<std::size_t> index = IndexOf(entries, optopt);
  const std::string name = index ? OptionName(entries[*index]) : "";
  if (result == ':') {
    return (name.empty() ? word : name) + " needs a value";
  }
  if (!name.empty() && word.rfind("--", 0) == 0) {
    return name + " takes no value";
  }
  if (optopt != 0) {
    return std::string("unknown option '-") + static_cast<char>(optopt) + "'";
  }
  const std::string typed = word.substr(2, word.find('=') - 2);
  std::string candidates;
  for (const OptionEntry& entry : entries) {
    if (entry.name.substr(0, typed.size()) == typed) {
      candidates += (candidates.empty() ? "" : ", ") + OptionName(entry);
    }
  }
  if (!typed.empty() && candidates.find(',') != std::string::npos) {
    return "option '--" + typed + "' is ambiguous: it could be " + candidates;
  }
  return UnknownLong(entries, word, typed);
}

}  // namespace

std::vector<std::string> ReadOptions(const std::string& program,
                                     std::span<const OptionEntry> entries,
                                     const std::vector<std::string>& arguments,
                                     const TakeOption& take) {
  ArgumentVector words(program, arguments);
  char** const argv = words.data();
  const int argc = words.count();
  const std::vector<option> long_options = LongOptions(entries);
  const std::string short_options = ShortOptions(entries);

  // A fresh scan each time, with the messages our own.
  optind = 0;
  opterr = 0;
  for (;;) {
    const int code = getopt_long(argc, argv, short_options.c_str(), long_options.data(), nullptr);
    if (code == -1) {
      break;
    }
    if (code == '?' || code == ':') {
      throw UsageError(Refusal(entries, code, argv));
    }
    const std::size_t index = *IndexOf(entries, code);
    const OptionEntry& entry = entries[index];
    const std::string value = optarg != nullptr ? optarg : "";
    if (!take(index, entry.TakesNumber() ? Number(entry, value) : 0, value)) {
      return {};
    }
  }
  return {argv + optind, argv + argc};
}

}  // namespace adcrawl::hosts
