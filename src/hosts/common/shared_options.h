#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "hosts/common/option_reader.h"
#include "hosts/common/option_table.h"
#include "hosts/common/usage_error.h"

namespace adcrawl::hosts {

// What a tool is asked to do: its run, or one of the texts that end it at once.
enum class Request { kRun, kHelp, kVersion, kPrintMessage };

// The rows every tool has, the same in each, and the reading of a tool's
// table. A tool's `Options` holds a `Request request` and a
// `std::optional<std::string> message`.

template <class Options, class Extra = NoExtra>
constexpr OptionRow<Options, Extra> MessageOption(const OptionGroup* group) {
  return {.name = "message",
          .argument = "FILE",
          .group = group,
          .summary = "crawl the message in FILE, - for standard input, not the built-in one",
          .details =
              "A message file holds one line per row of the crawl, at most 90 lines of at "
              "most 10 characters: A to Z (small letters are shown as capitals), 0 to 9 "
              "and space; an empty line is a blank row, and the rows after the last line "
              "are blank. Lines may end in CR LF. A file that cannot be read or shown is "
              "refused before the crawl starts and anything is shown or written, with "
              "status 2 and one line that names the file, the line and the column.",
          .completion = ValueCompletion::kFiles,
          .take = [](Options& o, std::uint64_t, const std::string& text) {
            if (text.empty()) {
              throw UsageError("--message needs a file name, not an empty one");
            }
            o.message = text;
          }};
}

// What the rows of --help, --version and --print-message say, by request.
struct RequestText {
  std::string_view name{};
  char short_name = 0;
  std::string_view summary{};
  std::string_view details{};
};

inline constexpr RequestText kRequestTexts[] = {
    {},
    {"help", 'h', "show this help and exit"},
    {"version", 'V', "show the version and exit"},
    {"print-message", 0, "write the built-in message as a message file and exit",
     "Read back with --message, it gives the default crawl exactly, frame for frame."},
};

// The row of --help, --version or --print-message, which ask for their text
// instead of the run.
template <Request Asked, class Options, class Extra = NoExtra>
constexpr OptionRow<Options, Extra> RequestOption(const OptionGroup* group) {
  constexpr RequestText kText = kRequestTexts[static_cast<std::size_t>(Asked)];
  return {.name = kText.name,
          .short_name = kText.short_name,
          .group = group,
          .summary = kText.summary,
          .details = kText.details,
          .take = [](Options& o, std::uint64_t, const std::string&) { o.request = Asked; }};
}

// Reads `arguments` into `options` by each row's own take. A request acts as
// soon as it is reached, whatever follows. Returns the other words, in order;
// throws UsageError (see ReadOptions).
template <class Options, class Extra>
std::vector<std::string> ReadToolOptions(const std::string& program,
                                         std::span<const OptionRow<Options, Extra>> rows,
                                         const std::vector<std::string>& arguments,
                                         Options& options) {
  return ReadOptions(program, Entries(rows), arguments,
                     [&](std::size_t index, std::uint64_t number, const std::string& text) {
                       rows[index].take(options, number, text);
                       return options.request == Request::kRun;
                     });
}

}  // namespace adcrawl::hosts
