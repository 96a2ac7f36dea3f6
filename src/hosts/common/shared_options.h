#pragma once

#include <cstdint>
#include <string>

#include "hosts/common/option_table.h"
#include "hosts/common/usage_error.h"

namespace adcrawl::hosts {

// What a tool is asked to do: its run, or one of the texts that end it at once.
enum class Request { kRun, kHelp, kVersion, kPrintMessage };

// The rows every tool has, the same in each. A tool's `Options` holds a
// `Request request` and a `std::optional<std::string> message`.

template <class Options, class Extra = NoExtra>
constexpr OptionRow<Options, Extra> MessageOption(const OptionGroup* group) {
  return {.name = "message",
          .argument = "FILE",
          .group = group,
          .summary = "crawl the message in FILE, - for standard input, not the built-in one",
          .details = "A message file holds one line per row of the crawl, at most 90 lines of at "
                     "most 10 characters: A to Z (small letters are shown as capitals), 0 to 9 "
                     "and space; an empty line is a blank row, and the rows after the last line "
                     "are blank. Lines may end in CR LF. A file that cannot be read or shown is "
                     "refused before the crawl starts and anything is shown or written, with "
                     "status 2 and one line that names the file, the line and the column.",
          .completion = ValueCompletion::kFiles,
          .take =
              [](Options& o, std::uint64_t, const std::string& text) {
                if (text.empty()) {
                  throw UsageError("--message needs a file name, not an empty one");
                }
                o.message = text;
              }};
}

template <class Options, class Extra = NoExtra>
constexpr OptionRow<Options, Extra> PrintMessageOption(const OptionGroup* group) {
  return {.name = "print-message",
          .group = group,
          .summary = "write the built-in message as a message file and exit",
          .details =
              "Read back with --message, it gives the default crawl exactly, frame for frame.",
          .take = [](Options& o, std::uint64_t,
                     const std::string&) { o.request = Request::kPrintMessage; }};
}

template <class Options, class Extra = NoExtra>
constexpr OptionRow<Options, Extra> HelpOption(const OptionGroup* group) {
  return {.name = "help",
          .short_name = 'h',
          .group = group,
          .summary = "show this help and exit",
          .take = [](Options& o, std::uint64_t, const std::string&) { o.request = Request::kHelp; }};
}

template <class Options, class Extra = NoExtra>
constexpr OptionRow<Options, Extra> VersionOption(const OptionGroup* group) {
  return {.name = "version",
          .short_name = 'V',
          .group = group,
          .summary = "show the version and exit",
          .take = [](Options& o, std::uint64_t,
                     const std::string&) { o.request = Request::kVersion; }};
}

}  // namespace adcrawl::hosts
