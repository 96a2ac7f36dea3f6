/*
 * Reads the command line into a TermOptions through one table, whose rows hold each option's name,
 * help text, limits and the function that stores its value. ParseTermArguments gives the table to
 * the shared reader and TermDocument gives the same rows to the documents, so an option added to
 * the table reaches both.
 */
#include "hosts/term/term_options.h"

#include "hosts/common/shared_options.h"
#include "hosts/common/usage_error.h"

namespace adcrawl::term {
namespace {

// A day: a board shows it between menus, not for ever.
constexpr std::uint64_t kMostSeconds = 86'400;

// The rows and kGroups hold this object's address, which its static storage makes usable in
// constexpr tables.
constexpr hosts::OptionGroup kOptions{"", "", ""};

using Options = TermOptions;

// Each lambda here captures nothing and writes only to the options it is handed, so the table
// itself stays constant.
constexpr OptionRow kRows[] = {
    hosts::MessageOption<Options>(&kOptions),
    {.name = "mode",
     .argument = "MODE",
     .group = &kOptions,
     .summary = "draw with sixel, kitty, truecolor, 256 or 16",
     .details = "Without it, the terminal's answers to its queries choose: kitty graphics, "
                "else sixel, else truecolor where COLORTERM says so, 256 where TERM names 256 "
                "colours, else 16.",
     .default_note = "what the terminal can show",
     .completion = hosts::ValueCompletion::kWords,
     .completion_words = "sixel kitty truecolor 256 16",
     .take =
         [](Options& o, std::uint64_t, const std::string& text) {
           // An unknown name leaves mode empty, which is also how no --mode at all looks. Without
           // the throw, a misspelt mode would quietly let the terminal's answers choose.
           o.mode = ModeNamed(text);
           if (!o.mode) {
             throw hosts::UsageError("--mode takes sixel, kitty, truecolor, 256 or 16, not '" +
                                     text + "'");
           }
         }},
    {.name = "seconds",
     .argument = "N",
     .group = &kOptions,
     .summary = "end after N seconds, as a key would",
     .least = 1,
     .most = kMostSeconds,
     .default_note = "until a key",
     .take = [](Options& o, std::uint64_t n, const std::string&) { o.seconds = n; }},
    hosts::RequestOption<hosts::Request::kPrintMessage, Options>(&kOptions),
    hosts::RequestOption<hosts::Request::kHelp, Options>(&kOptions),
    hosts::RequestOption<hosts::Request::kVersion, Options>(&kOptions),
};

constexpr const hosts::OptionGroup* kGroups[] = {&kOptions};

constexpr std::string_view kHelpIntro =
    "Usage: adcrawl-term [OPTION]...\n"
    "Runs the crawl in the terminal on standard input and output, at the VGA's\n"
    "70.086 frames a second: in real pixels (sixel, kitty graphics) or in coloured\n"
    "half blocks. Any key ends it, and so do SIGINT, SIGTERM, SIGHUP and the\n"
    "connection closing; the terminal is given back as it was.\n";

// The exit statuses are plain text here, so a change to them in the program needs the same change
// in these lines.
constexpr std::string_view kHelpEnd =
    "As a board's door, run it with the caller's connection as standard input and\n"
    "output (a terminal, or a connection whose terminal answers its queries).\n"
    "\n"
    "Exit status: 0 when the crawl ends (a key, a signal, --seconds, the caller\n"
    "hanging up); 1 when standard input or output is no terminal, a picture\n"
    "cannot be made, or this text cannot be written; 2 for bad arguments or a\n"
    "message file that cannot be read or shown.\n";

}  // namespace

// The span refers to a static array, so it stays valid for the whole run.
std::span<const OptionRow> TermOptionTable() { return kRows; }

hosts::OptionDocument TermDocument() {
  return {.program = "adcrawl-term",
          .help_intro = kHelpIntro,
          .help_end = kHelpEnd,
          .groups = kGroups,
          .entries = hosts::Entries(TermOptionTable())};
}

// Starts from the defaults of TermOptions, which the rows then overwrite. The program takes no
// plain words: if the reader gives back "foo" and "bar", the error names "foo", the first.
TermOptions ParseTermArguments(const std::vector<std::string>& arguments) {
  TermOptions options;
  const std::vector<std::string> words =
      hosts::ReadToolOptions("adcrawl-term", TermOptionTable(), arguments, options);
  if (!words.empty()) {
    throw hosts::UsageError("unexpected argument '" + words.front() + "'");
  }
  return options;
}

}  // namespace adcrawl::term
