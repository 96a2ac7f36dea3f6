/*
 * Holds the window's command-line options as one constant table and serves both the reading of
 * arguments and the writing of documents from it. ReadWindowOptions starts from a default
 * WindowOptions and hands it with the table to hosts::ReadToolOptions; the rows' take functions
 * write what was asked for into it, and a last check refuses two options that exclude each other.
 * WindowDocument joins the same rows with the help texts, which the documentation program passes
 * on to WriteOptionDocuments. The tables and texts are constant, so the only state is the
 * WindowOptions being filled.
 */
#include "hosts/window/window_options.h"

#include <string_view>

#include "hosts/common/usage_error.h"
#include "hosts/window/x11/screensaver_window.h"

namespace adcrawl::window {
namespace {

using Options = WindowOptions;

// The rows and kGroups point at this one object. Its prose is written by hand: renaming -root or
// changing how words are read means changing it here as well as in the rows.
constexpr hosts::OptionGroup kOptions{
    "", "",
    "The window is the emulated PC's monitor and, like an emulator, takes options of its own. "
    "Words that do not begin with -, and all that follows --, are the program's command line, "
    "which the program ignores. Any other argument that begins with - is refused, with status 2 "
    "and one line that names it and, where one is close, the option it was probably meant to "
    "be. A long option may be shortened while it stays unique; -root and -window-id also take "
    "one dash, as a screensaver passes them, and are then typed whole. --help, --version and "
    "--print-message act as soon as they are reached, whatever follows them."};

// Designated initialisers must keep the order in which OptionRow declares its fields, and a field
// left out keeps its default. The take functions capture nothing and reach the result only through
// their first parameter; a rule that joins two options belongs in ReadWindowOptions, since a row
// sees just its own argument.
constexpr OptionRow kRows[] = {
    {.name = "fullscreen",
     .group = &kOptions,
     .summary = "start in fullscreen (a double-click toggles it)",
     .details = "It covers the whole screen, for an unattended screen with no mouse, even with "
                "no window manager.",
     .take = [](Options& o, std::uint64_t, const std::string&) { o.fullscreen = true; }},
    {.name = "root",
     .single_dash = true,
     .group = &kOptions,
     .summary = "draw in XSCREENSAVER_WINDOW, else on the root window",
     .details = "As a screensaver: the X window that XSCREENSAVER_WINDOW names, else the "
                "screen's root window, as --window-id draws in its window.",
     .take = [](Options& o, std::uint64_t, const std::string&) { o.root = true; }},
    {.name = "window-id",
     .single_dash = true,
     .argument = "ID",
     .group = &kOptions,
     .summary = "draw in the X window ID (decimal, or hex after 0x)",
     .details = "As a screensaver: ID has at most 32 bits. In a window it is handed the crawl "
                "fills the window at 4:3 between black bars and follows its size, at 15, 16, 24 "
                "or 30 bits a pixel (on 8 it is refused as in a window of its own); keys are "
                "the screensaver's, and SIGTERM, with which the screensaver stops it, SIGINT and "
                "SIGHUP end it with status 0. A window that is not there, or that takes input "
                "only, ends it with status 1 and one line. --root and --window-id together are "
                "refused.",
     .take =
         [](Options& o, std::uint64_t, const std::string& text) {
           // Assigned before it is checked, so a later valid number replaces an earlier one: 5 and
           // then 0x1A leaves 26.
           o.window_id = x11::ReadWindowNumber(text);
           // Tests whether a number was read, not whether it is nonzero.
           if (!o.window_id) {
             throw hosts::UsageError("--window-id needs an X window number, not '" + text + "'");
           }
         }},
    hosts::MessageOption<Options>(&kOptions),
    hosts::RequestOption<hosts::Request::kPrintMessage, Options>(&kOptions),
    hosts::RequestOption<hosts::Request::kHelp, Options>(&kOptions),
    hosts::RequestOption<hosts::Request::kVersion, Options>(&kOptions),
};

constexpr const hosts::OptionGroup* kGroups[] = {&kOptions};

constexpr std::string_view kHelpIntro =
    "Usage: adcrawl [OPTION]... [--] [ARGUMENT]...\n"
    "Shows the crawl in a desktop window. Any key ends it, and so does closing the\n"
    "window, SIGINT, SIGTERM or SIGHUP: the screen goes back to text mode first.\n"
    "These options are the window's own. Other words, and all that follows \"--\",\n"
    "are passed to the program, which ignores them; any other argument that begins\n"
    "with \"-\" is refused. A long option may be shortened while it stays unique.\n";

// The limits of 90 lines and 10 characters are plain text here, tied to no constant, so they have
// to be changed by hand with the code that enforces them.
constexpr std::string_view kHelpEnd =
    "A message file holds one line per row of the crawl, at most 90 lines of at\n"
    "most 10 characters: A to Z (small letters are shown as capitals), 0 to 9 and\n"
    "space; an empty line is a blank row. Without --message the crawl shows the\n"
    "built-in message, which --print-message writes in this form.\n"
    "\n"
    "The display is the X server that DISPLAY names or the Wayland compositor that\n"
    "WAYLAND_DISPLAY names, or else the graphics card itself where SDL can draw on\n"
    "it; SDL_VIDEODRIVER chooses another of SDL's drivers. -root and -window-id\n"
    "are for screensavers: the crawl then draws in a window it is given, and only\n"
    "SIGTERM, SIGINT or SIGHUP end it.\n"
    "\n"
    "Exit status: 0 when the crawl ends; 1 when no display can be opened, when it\n"
    "cannot show the picture, when it is lost or stops answering, or when this\n"
    "text cannot be written; 2 for an option adcrawl does not know, or a message\n"
    "file it cannot read or show (one line names the file, line and column).\n";

}  // namespace

// The span views a constant array that lives as long as the program, so callers may keep it.
std::span<const OptionRow> WindowOptionTable() { return kRows; }

hosts::OptionDocument WindowDocument() {
  // The entries come from the table itself: a row added to kRows reaches the document with no
  // change here.
  return {.program = "adcrawl",
          .help_intro = kHelpIntro,
          .help_end = kHelpEnd,
          .groups = kGroups,
          .entries = hosts::Entries(WindowOptionTable())};
}

WindowOptions ReadWindowOptions(const std::vector<std::string>& arguments) {
  WindowOptions options;
  // The other words are the program's, which ignores them.
  hosts::ReadToolOptions("adcrawl", WindowOptionTable(), arguments, options);
  // Checked after the whole reading because the two options may come in either order. Only a run
  // is refused: "--root --window-id 5" throws, while "--root --window-id 5 --help" still returns
  // the help request, with both fields set.
  if (options.request == hosts::Request::kRun && options.root && options.window_id) {
    throw hosts::UsageError("--root and --window-id each name the window to draw in: give one");
  }
  return options;
}

}  // namespace adcrawl::window
