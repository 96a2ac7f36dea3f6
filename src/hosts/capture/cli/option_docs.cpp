#include "hosts/capture/cli/option_docs.h"

#include <string_view>

#include "hosts/capture/cli/option_table.h"

namespace adcrawl::capture {
namespace {

constexpr const hosts::OptionGroup* kGroups[] = {&kRecording, &kOutputs, &kPictures, &kOthers};

constexpr std::string_view kHelpIntro =
    "Usage: adcrawl-capture [OPTION]... OUTPUT...\n"
    "Runs the crawl headless on a simulated clock and writes what the screen showed.\n"
    "Frame k is the picture shown after crawl frame k has been drawn; frame 0 is the\n"
    "first the crawl draws. A value follows its option as the next argument or after\n"
    "'=' (--frames=5); '--' ends the options.\n";

constexpr std::string_view kHelpEnd =
    "FILE may be - for standard output, one output at most; it must be open when\n"
    "the tool starts. No output may be a terminal, by any name. While an output\n"
    "goes to standard output, the program's own failure line goes to standard\n"
    "error instead.\n"
    "\n"
    "An existing device, FIFO, socket or descriptor (/dev/stdout, /dev/fd/N) is\n"
    "written in place and never replaced; a block device is refused. Any other\n"
    "FILE is written to a hidden temporary in its folder and takes the place of\n"
    "what was at its name, a symbolic link included, only once the whole run has\n"
    "succeeded. A regular file replaced keeps its owner and group where allowed,\n"
    "its mode and its extended attributes; its set-user-ID and set-group-ID bits\n"
    "only when both were kept. DIR is made if missing and gets its frames the\n"
    "same way, all at that moment. A failed or interrupted run leaves every path\n"
    "as it was and no temporary behind; a stop signal once the renames have begun\n"
    "lets them complete, with status 0.\n"
    "\n"
    "Exit status: the program's own (0, or 203 when the free store is too small),\n"
    "1 when an output cannot be written, 2 for bad arguments or a message file\n"
    "that cannot be read or shown. SIGINT, SIGTERM, SIGHUP, SIGPIPE, SIGUSR1 and\n"
    "the other signals that end a program and can be caught end the tool as they\n"
    "do by default (status 130, 143, 129, 141, 138 ...), once its temporaries are\n"
    "gone; SIGQUIT, SIGXFSZ and SIGXCPU with status 131, 153 and 152, and so do\n"
    "SIGSEGV, SIGABRT and the other signals of a fault that another process sends\n"
    "(139, 134 ...). A reader that closes standard output ends it as SIGPIPE does\n"
    "(141), or with status 1 when SIGPIPE was ignored at the start. SIGKILL and a\n"
    "fault of the tool's own may leave hidden .adcrawl-capture-* entries, and\n"
    "during the renames some outputs new and some old (see the manual page).\n";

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
