/*
 * Renders the help text, the manual page's options and the bash completion from one document,
 * which CaptureDocument builds from the option table and the fixed text here. A row changed in the
 * table therefore shows in all three.
 */
#include "hosts/capture/cli/option_docs.h"

#include <string_view>

#include "hosts/capture/cli/option_table.h"

namespace adcrawl::capture {
namespace {

// Pointers to the same objects the rows name in .group; being inline constexpr, each group has one
// address across the program.
constexpr const hosts::OptionGroup* kGroups[] = {&kRecording, &kOutputs, &kPictures, &kOthers};

constexpr std::string_view kHelpIntro =
    "Usage: adcrawl-capture [OPTION]... --OUTPUT=FILE...\n"
    "Runs the crawl headless on a simulated clock and writes what the screen showed\n"
    "to each output given (--gif=FILE, --png=DIR, ...). Frame k is the picture shown\n"
    "after crawl frame k has been drawn; frame 0 is the first the crawl draws.\n";

// The statuses repeat what main returns, so a change there needs one here. The last example
// records frames 779 to 1558, since 779 + 780 - 1 = 1558.
constexpr std::string_view kHelpEnd =
    "FILE may be - for standard output. Files are put in place only once the whole\n"
    "run has succeeded; a failed or interrupted run leaves every path as it was.\n"
    "Exit status: 0, or the program's 203 when its free store is too small; 1 when\n"
    "an output cannot be written; 2 for bad arguments or a bad message file. How\n"
    "files, folders and devices are written, and what each signal does, is told in\n"
    "adcrawl-capture(1).\n"
    "\n"
    "Examples:\n"
    "  adcrawl-capture --gif=crawl.gif --scale=5 --aspect\n"
    "  adcrawl-capture --message=ad.txt --still-frame=300 --still=ad.png\n"
    "  adcrawl-capture --skip=779 --frames=780 --png=frames/\n";

}  // namespace

hosts::OptionDocument CaptureDocument() {
  return {.program = "adcrawl-capture",
          .help_intro = kHelpIntro,
          .help_end = kHelpEnd,
          .groups = kGroups,
          .entries = hosts::Entries(CaptureOptionTable())};
}

std::string HelpText() { return hosts::HelpText(CaptureDocument()); }

std::string ManPageOptions() { return hosts::ManPageOptions(CaptureDocument()); }

std::string BashCompletion() { return hosts::BashCompletion(CaptureDocument()); }

}  // namespace adcrawl::capture
