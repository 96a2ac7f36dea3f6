#include "hosts/window/window_options.h"

#include <algorithm>
#include <optional>

#include "hosts/common/nearest_name.h"
#include "hosts/window/x11/screensaver_window.h"

namespace adcrawl::window {
namespace {

constexpr OptionRow kOptionTable[] = {
    {"--fullscreen", "", "", "start in fullscreen (a double-click toggles it)",
     [](WindowOptions& options, std::string_view) { options.fullscreen = true; }},
    {"--root", "-root", "", "draw in XSCREENSAVER_WINDOW, else on the root window",
     [](WindowOptions& options, std::string_view) { options.root = true; }},
    {"--window-id", "-window-id", "ID", "draw in the X window ID (decimal, or hex after 0x)",
     [](WindowOptions& options, std::string_view value) {
       options.window_id = x11::ReadWindowNumber(value);
       if (!options.window_id) {
         throw UsageError("'--window-id' needs an X window number, not '" + std::string(value) +
                          "'");
       }
     }},
    {"--message", "", "FILE", "crawl the message in FILE (- for standard input)",
     [](WindowOptions& options, std::string_view value) {
       if (value.empty()) {
         throw UsageError("'--message' needs a file name, not an empty one");
       }
       options.message = std::string(value);
     }},
    {"--print-message", "", "", "write the built-in message as a message file and exit",
     [](WindowOptions& options, std::string_view) { options.print_message = true; }},
    {"--help", "-h", "", "show this help and exit",
     [](WindowOptions& options, std::string_view) { options.help = true; }},
    {"--version", "-V", "", "show the version and exit",
     [](WindowOptions& options, std::string_view) { options.version = true; }},
};

constexpr std::string_view kOptionsEnd = "--";
constexpr std::size_t kHelpColumn = 24;

bool IsGnuLong(std::string_view name) { return name.substr(0, 2) == kOptionsEnd; }

// What the word names: its part before "=", for a long option.
struct Typed {
  std::string_view name;
  std::optional<std::string_view> value;
};

// Only long names take "=VALUE": "-h=1" is no option of ours.
Typed Split(std::string_view word) {
  const std::size_t equals = word.find('=');
  if (equals == std::string_view::npos || (!IsGnuLong(word) && equals <= 2)) {
    return {word, std::nullopt};
  }
  return {word.substr(0, equals), word.substr(equals + 1)};
}

// Built piece by piece: g++ 12's optimiser warns falsely on "'" + string.
std::string Quoted(std::string_view text) {
  std::string quoted(1, '\'');
  quoted += text;
  quoted += '\'';
  return quoted;
}

[[noreturn]] void Unknown(std::string_view word, std::string_view name) {
  std::vector<std::string_view> names;
  for (const OptionRow& row : WindowOptionTable()) {
    names.push_back(row.name);
    if (!row.short_name.empty()) {
      names.push_back(row.short_name);
    }
  }
  std::string line = "unknown option " + Quoted(word);
  if (const std::optional<std::string_view> nearest = hosts::NearestName(name, names)) {
    line += "; did you mean " + Quoted(*nearest) + "?";
  }
  throw UsageError(line);
}

// The row a word that begins with "-" names. A GNU long option may be cut
// short while it stays unique; every other name is typed whole.
const OptionRow& Find(std::string_view word, std::string_view name) {
  std::vector<const OptionRow*> begun;
  for (const OptionRow& row : WindowOptionTable()) {
    if (row.name == name || (row.short_name == name && !name.empty())) {
      return row;
    }
    if (name.size() > kOptionsEnd.size() && IsGnuLong(name) && IsGnuLong(row.name) &&
        row.name.substr(0, name.size()) == name) {
      begun.push_back(&row);
    }
  }
  if (begun.size() == 1) {
    return *begun.front();
  }
  if (begun.empty()) {
    Unknown(word, name);
  }
  std::string line = "ambiguous option " + Quoted(word) + ": it could be";
  for (const OptionRow* row : begun) {
    line += ' ';
    line += Quoted(row->name);
  }
  throw UsageError(line);
}

}  // namespace

std::span<const OptionRow> WindowOptionTable() { return kOptionTable; }

WindowOptions ReadWindowOptions(const std::vector<std::string_view>& arguments) {
  WindowOptions options;
  for (std::size_t index = 0; index < arguments.size(); ++index) {
    const std::string_view word = arguments[index];
    if (word == kOptionsEnd) {
      break;
    }
    // Plain words, "-" among them, are the program's.
    if (word.size() < 2 || word.front() != '-') {
      continue;
    }
    const Typed typed = Split(word);
    const OptionRow& row = Find(word, typed.name);
    std::string_view value;
    if (row.argument.empty()) {
      if (typed.value) {
        throw UsageError(Quoted(row.name) + " takes no value");
      }
    } else if (typed.value) {
      value = *typed.value;
    } else if (index + 1 < arguments.size()) {
      value = arguments[++index];
    } else {
      throw UsageError(Quoted(row.name) + " needs a value, " + std::string(row.argument));
    }
    row.take(options, value);
    if (options.help || options.version || options.print_message) {
      return options;
    }
  }
  if (options.root && options.window_id) {
    throw UsageError("'--root' and '--window-id' each name the window to draw in: give one");
  }
  return options;
}

std::string WindowHelpText() {
  std::string options;
  for (const OptionRow& row : WindowOptionTable()) {
    std::string left = "  " + std::string(row.short_name.empty() ? "    " : "");
    if (!row.short_name.empty()) {
      left += std::string(row.short_name) + ", ";
    }
    left += std::string(row.name);
    if (!row.argument.empty()) {
      left += ' ';
      left += row.argument;
    }
    left.resize(std::max(left.size() + 2, kHelpColumn), ' ');
    options += left + std::string(row.help) + "\n";
  }
  return "Usage: adcrawl [OPTION]... [--] [ARGUMENT]...\n"
         "Shows the crawl in a desktop window. Any key ends it, and so does closing the\n"
         "window, SIGINT, SIGTERM or SIGHUP: the screen goes back to text mode first.\n"
         "These options are the window's own. Other words, and all that follows \"--\",\n"
         "are passed to the program, which ignores them; any other argument that begins\n"
         "with \"-\" is refused. A long option may be shortened while it stays unique.\n"
         "\n" +
         options +
         "  --                    end the window's options\n"
         "\n"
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
}

}  // namespace adcrawl::window
