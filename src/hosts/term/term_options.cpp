#include "hosts/term/term_options.h"

#include "hosts/common/option_reader.h"
#include "hosts/common/usage_error.h"

namespace adcrawl::term {
namespace {

// A day: a board shows it between menus, not for ever.
constexpr std::uint64_t kMostSeconds = 86'400;

constexpr hosts::OptionGroup kOptions{"", "", ""};

using Options = TermOptions;

constexpr OptionRow kRows[] = {
    {.name = "message",
     .argument = "FILE",
     .group = &kOptions,
     .summary = "crawl the message in FILE, - for standard input, not the built-in one",
     .details = "A message file holds one line per row of the crawl, at most 90 lines of at "
                "most 10 characters: A to Z (small letters are shown as capitals), 0 to 9 and "
                "space; an empty line is a blank row, and the rows after the last line are "
                "blank. Lines may end in CR LF. A file that cannot be read or shown is refused "
                "before the terminal is touched, with status 2 and one line that names the "
                "file, the line and the column.",
     .completion = hosts::ValueCompletion::kFiles,
     .take =
         [](Options& o, std::uint64_t, const std::string& text) {
           if (text.empty()) {
             throw hosts::UsageError("--message needs a file name, not an empty one");
           }
           o.message = text;
         }},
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
    {.name = "print-message",
     .group = &kOptions,
     .summary = "write the built-in message as a message file and exit",
     .details = "Read back with --message, it gives the default crawl exactly.",
     .take = [](Options& o, std::uint64_t,
                const std::string&) { o.request = Request::kPrintMessage; }},
    {.name = "help",
     .short_name = 'h',
     .group = &kOptions,
     .summary = "show this help and exit",
     .take = [](Options& o, std::uint64_t, const std::string&) { o.request = Request::kHelp; }},
    {.name = "version",
     .short_name = 'V',
     .group = &kOptions,
     .summary = "show the version and exit",
     .take = [](Options& o, std::uint64_t, const std::string&) { o.request = Request::kVersion; }},
};

constexpr const hosts::OptionGroup* kGroups[] = {&kOptions};

constexpr std::string_view kHelpIntro =
    "Usage: adcrawl-term [OPTION]...\n"
    "Runs the crawl in the terminal on standard input and output, at the VGA's\n"
    "70.086 frames a second: in real pixels (sixel, kitty graphics) or in coloured\n"
    "half blocks. Any key ends it, and so do SIGINT, SIGTERM, SIGHUP and the\n"
    "connection closing; the terminal is given back as it was.\n";

constexpr std::string_view kHelpEnd =
    "As a board's door, run it with the caller's connection as standard input and\n"
    "output (a terminal, or a connection whose terminal answers its queries).\n"
    "\n"
    "Exit status: 0 when the crawl ends (a key, a signal, --seconds, the caller\n"
    "hanging up); 1 when standard input or output is no terminal, a picture\n"
    "cannot be made, or this text cannot be written; 2 for bad arguments or a\n"
    "message file that cannot be read or shown.\n";

}  // namespace

std::span<const OptionRow> TermOptionTable() { return kRows; }

hosts::OptionDocument TermDocument() {
  return {.program = "adcrawl-term",
          .help_intro = kHelpIntro,
          .help_end = kHelpEnd,
          .groups = kGroups,
          .entries = hosts::Entries(TermOptionTable())};
}

TermOptions ParseTermArguments(const std::vector<std::string>& arguments) {
  static const std::vector<hosts::OptionEntry> entries = hosts::Entries(TermOptionTable());
  TermOptions options;
  const std::vector<std::string> words = hosts::ReadOptions(
      "adcrawl-term", entries, arguments,
      [&options](std::size_t index, std::uint64_t number, const std::string& text) {
        TermOptionTable()[index].take(options, number, text);
        // As soon as they are reached, whatever follows.
        return options.request == Request::kRun;
      });
  if (!words.empty()) {
    throw hosts::UsageError("unexpected argument '" + words.front() + "'");
  }
  return options;
}

}  // namespace adcrawl::term
