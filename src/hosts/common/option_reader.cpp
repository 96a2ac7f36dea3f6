#include "hosts/common/option_reader.h"

#include <getopt.h>

#include <algorithm>
#include <charconv>
#include <optional>
#include <string_view>

#include "hosts/common/argument_vector.h"
#include "hosts/common/nearest_name.h"
#include "hosts/common/usage_error.h"

namespace adcrawl::hosts {
namespace {

// getopt's code for entry n: its short name, or this plus n.
constexpr int kFirstLongCode = 256;
// getopt's code for a word that is no option, returned in its place.
constexpr int kPlainWord = 1;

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

// "-:hV": plain words in their place (whatever POSIXLY_CORRECT says), ':' for
// a missing value, and the short names.
std::string ShortOptions(std::span<const OptionEntry> entries) {
  std::string letters = "-:";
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

bool HasSingleDashNames(std::span<const OptionEntry> entries) {
  return std::any_of(entries.begin(), entries.end(),
                     [](const OptionEntry& entry) { return entry.single_dash; });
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

bool IsDashWord(std::string_view word) { return word.size() > 1 && word[0] == '-'; }
bool IsLongWord(std::string_view word) { return word.substr(0, 2) == "--"; }

// What a word names, without the value after "=": "--frames" of "--frames=5".
// One letter takes no "=": "-h=1" names nothing of ours.
std::string_view TypedName(std::string_view word) {
  const std::size_t equals = word.find('=');
  return IsLongWord(word) || equals > 2 ? word.substr(0, equals) : word;
}

std::string Quoted(std::string_view text) {
  std::string quoted(1, '\'');
  quoted += text;
  quoted += '\'';
  return quoted;
}

// The line for a word that names none of the options, with the name it most
// likely misspells.
std::string Unknown(std::span<const OptionEntry> entries, std::string_view word) {
  std::vector<std::string> names;
  for (const OptionEntry& entry : entries) {
    if (entry.single_dash) {
      names.push_back("-" + std::string(entry.name));
    }
    names.push_back(OptionName(entry));
    if (entry.short_name != 0) {
      names.push_back({'-', entry.short_name});
    }
  }
  const std::vector<std::string_view> views(names.begin(), names.end());
  std::string line = "unknown option " + Quoted(word);
  if (const std::optional<std::string_view> nearest = NearestName(TypedName(word), views)) {
    line += "; did you mean " + Quoted(*nearest) + "?";
  }
  return line;
}

// Where single-dash names are, a word of one dash is one of them, whole, or
// one short name: a name cut short or letters run together would read as some
// other option.
void CheckSingleDashWord(std::span<const OptionEntry> entries, std::string_view word) {
  if (!IsDashWord(word) || IsLongWord(word)) {
    return;
  }
  const std::string_view name = TypedName(word).substr(1);
  const bool known = std::any_of(entries.begin(), entries.end(), [&](const OptionEntry& entry) {
    return (entry.single_dash && entry.name == name) ||
           (entry.short_name != 0 && name.size() == 1 && name[0] == entry.short_name);
  });
  if (!known) {
    throw UsageError(Unknown(entries, word));
  }
}

// getopt's '?' and ':' as one line. `word` is the word getopt began at, or
// empty where it was among the letters of one.
std::string Refusal(std::span<const OptionEntry> entries, int result, std::string_view word,
                    char* const* argv) {
  const std::optional<std::size_t> index = IndexOf(entries, optopt);
  if (result == ':') {
    return (index ? OptionName(entries[*index]) : std::string(argv[optind - 1])) + " needs a value";
  }
  if (index) {
    return OptionName(entries[*index]) + " takes no value";
  }
  if (optopt != 0) {
    // A letter none of ours: the whole word where it began it ("-frames").
    return Unknown(entries, word.empty() ? std::string{'-', static_cast<char>(optopt)} : word);
  }
  const std::string unknown = argv[optind - 1];
  const std::string_view typed = TypedName(unknown).substr(2);
  std::string candidates;
  for (const OptionEntry& entry : entries) {
    if (entry.name.substr(0, typed.size()) == typed) {
      candidates += (candidates.empty() ? "" : ", ") + OptionName(entry);
    }
  }
  if (!typed.empty() && candidates.find(',') != std::string::npos) {
    return "option '--" + std::string(typed) + "' is ambiguous: it could be " + candidates;
  }
  return Unknown(entries, unknown);
}

}  // namespace

std::vector<std::string> ReadOptions(const std::string& program,
                                     std::span<const OptionEntry> entries,
                                     const std::vector<std::string>& arguments,
                                     const TakeOption& take) {
  ArgumentVector vector(program, arguments);
  char** const argv = vector.data();
  const int argc = vector.count();
  const std::vector<option> long_options = LongOptions(entries);
  const std::string short_options = ShortOptions(entries);
  const bool single_dash = HasSingleDashNames(entries);
  const auto next = single_dash ? getopt_long_only : getopt_long;

  std::vector<std::string> words;
  // A fresh scan each time, with the messages our own.
  optind = 0;
  opterr = 0;
  bool among_letters = false;  // the last option was a letter that others follow in its word
  for (;;) {
    const int at = std::max(optind, 1);
    const std::string_view word = at < argc && !among_letters ? argv[at] : "";
    if (single_dash) {
      CheckSingleDashWord(entries, word);
    }
    const int code = next(argc, argv, short_options.c_str(), long_options.data(), nullptr);
    if (code == -1) {
      break;
    }
    if (code == '?' || code == ':') {
      throw UsageError(Refusal(entries, code, word, argv));
    }
    among_letters = optind == at;
    if (code == kPlainWord) {
      words.emplace_back(optarg);
      continue;
    }
    const std::size_t index = *IndexOf(entries, code);
    const OptionEntry& entry = entries[index];
    const std::string value = optarg != nullptr ? optarg : "";
    if (!take(index, entry.TakesNumber() ? Number(entry, value) : 0, value)) {
      return {};
    }
  }
  words.insert(words.end(), argv + optind, argv + argc);
  return words;
}

}  // namespace adcrawl::hosts
