#include "hosts/capture/cli/option_docs.h"

#include <cctype>
#include <string_view>

#include "hosts/capture/cli/option_table.h"

namespace adcrawl::capture {
namespace {

constexpr std::size_t kHelpWidth = 79;
constexpr std::size_t kHelpIndent = 2;
constexpr std::size_t kHelpColumn = 22;  // where the descriptions start

struct GroupText {
  OptionGroup group;
  std::string_view help_heading;  // empty: the rows follow a blank line
  std::string_view man_heading;
  std::string_view man_intro;
};

constexpr GroupText kGroups[] = {
    {OptionGroup::kRecording, "Recording:", "Recording", ""},
    {OptionGroup::kOutputs, "Outputs, at least one; each may be given more than once:", "Outputs",
     "At least one is needed, and each may be given more than once. A FILE may be - for "
     "standard output: one output at most, and not a terminal. While an output goes there, the "
     "program's own failure line goes to standard error instead."},
    {OptionGroup::kPictures, "Pictures:", "Pictures", ""},
    {OptionGroup::kOthers, "", "Others", ""},
};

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
    "that cannot be read or shown. SIGINT, SIGTERM and SIGHUP end the tool as they\n"
    "do by default (status 130, 143, 129), SIGQUIT and SIGXFSZ with status 131 and\n"
    "153, and a reader that closes standard output as SIGPIPE does (141), or with\n"
    "status 1 when SIGPIPE was ignored at the start.\n"
    "Other signals that end a program (SIGKILL, SIGUSR1, SIGALRM ...) may leave a\n"
    "hidden .adcrawl-capture-* temporary beside an output.\n";

// "--frames=N", "-h, --help".
std::string HelpName(const OptionRow& row) {
  std::string name;
  if (row.short_name != 0) {
    name.append(1, '-').append(1, row.short_name).append(", ");
  }
  name.append("--").append(row.name);
  if (!row.argument.empty()) {
    name.append(1, '=').append(row.argument);
  }
  return name;
}

std::string Description(const OptionRow& row) {
  const std::string range = DefaultAndRange(row);
  return std::string(row.summary) + (range.empty() ? "" : " " + range);
}

// The row's name, then its description in words folded at the column (below
// the name when that is too long).
std::string HelpRow(const OptionRow& row) {
  const std::string indent(kHelpColumn, ' ');
  std::string text = std::string(kHelpIndent, ' ') + HelpName(row);
  text +=
      text.size() + 2 <= kHelpColumn ? std::string(kHelpColumn - text.size(), ' ') : "\n" + indent;
  const std::string description = Description(row);
  std::size_t column = kHelpColumn;
  for (std::size_t start = 0; start <= description.size();) {
    std::size_t end = description.find(' ', start);
    end = end == std::string::npos ? description.size() : end;
    const std::size_t length = end - start;
    if (column > kHelpColumn) {
      const bool fits = column + 1 + length <= kHelpWidth;
      text += fits ? " " : "\n" + indent;
      column = fits ? column + 1 : kHelpColumn;
    }
    text += description.substr(start, length);
    column += length;
    start = end + 1;
  }
  return text + "\n";
}

// An option's name for troff, whose "-" is a hyphen: "\\-\\-key\\-at".
std::string MinusSigns(std::string_view name) {
  std::string out;
  for (const char c : name) {
    out += c == '-' ? "\\-" : std::string(1, c);
  }
  return out;
}

// Text for the manual page: "--still-frame" in bold, the row's own argument
// in italics, hyphens in option names as minus signs.
std::string ManText(std::string_view text, std::string_view argument) {
  std::string out;
  std::size_t n = 0;
  const auto word_end = [&](std::size_t from) {
    while (from < text.size() && (std::isalnum(static_cast<unsigned char>(text[from])) != 0 ||
                                  text[from] == '-' || text[from] == '_')) {
      ++from;
    }
    return from;
  };
  while (n < text.size()) {
    const bool word_start = n == 0 || text[n - 1] == ' ' || text[n - 1] == '(';
    if (word_start && text.substr(n, 2) == "--") {
      const std::size_t end = word_end(n + 2);
      out += "\\fB" + MinusSigns(text.substr(n, end - n)) + "\\fR";
      n = end;
      continue;
    }
    if (word_start && !argument.empty() && text.substr(n, argument.size()) == argument &&
        word_end(n) == n + argument.size()) {
      out += "\\fI" + std::string(argument) + "\\fR";
      n += argument.size();
      continue;
    }
    if (word_start && text[n] == '-' && word_end(n) == n + 1) {
      out += "\\-";  // "-" alone, standard output, is a minus sign
    } else {
      out += text[n] == '\\' ? "\\e" : std::string(1, text[n]);
    }
    ++n;
  }
  return out;
}

std::string ManName(const OptionRow& row) {
  const std::string escaped = MinusSigns(row.name);
  if (row.short_name != 0) {
    return ".BR \\-" + std::string(1, row.short_name) + R"( ", " \-\-)" + escaped + "\n";
  }
  if (row.argument.empty()) {
    return ".B \\-\\-" + escaped + "\n";
  }
  return ".BI \\-\\-" + escaped + "= " + std::string(row.argument) + "\n";
}

std::string ManRow(const OptionRow& row) {
  std::string sentence = Description(row);
  sentence[0] = static_cast<char>(std::toupper(static_cast<unsigned char>(sentence[0])));
  std::string out = ".TP\n" + ManName(row) + ManText(sentence + ".", row.argument) + "\n";
  if (!row.details.empty()) {
    out += ManText(row.details, row.argument) + "\n";
  }
  return out;
}

// The rows whose value completes as `completion`, as a case pattern.
std::string CasePattern(ValueCompletion completion) {
  std::string pattern;
  for (const OptionRow& row : CaptureOptionTable()) {
    if (row.completion == completion && !row.argument.empty()) {
      pattern += (pattern.empty() ? "--" : " | --") + std::string(row.name);
      if (row.short_name != 0) {
        pattern.append(" | -").append(1, row.short_name);
      }
    }
  }
  return pattern;
}

}  // namespace

std::string HelpText() {
  std::string text(kHelpIntro);
  for (const GroupText& group : kGroups) {
    text += "\n";
    if (!group.help_heading.empty()) {
      text += std::string(group.help_heading) + "\n";
    }
    for (const OptionRow& row : CaptureOptionTable()) {
      if (row.group == group.group) {
        text += HelpRow(row);
      }
    }
  }
  return text + "\n" + std::string(kHelpEnd);
}

std::string ManPageOptions() {
  std::string text = ".SH OPTIONS\n";
  for (const GroupText& group : kGroups) {
    text += ".SS " + std::string(group.man_heading) + "\n";
    if (!group.man_intro.empty()) {
      text += ManText(group.man_intro, "FILE") + "\n";
    }
    for (const OptionRow& row : CaptureOptionTable()) {
      if (row.group == group.group) {
        text += ManRow(row);
      }
    }
  }
  return text;
}

std::string BashCompletion() {
  std::string text =
      "# bash completion for adcrawl-capture, made from its option table\n"
      "\n"
      "_adcrawl_capture() {\n"
      "  local cur prev words cword split\n"
      "  _init_completion -s || return\n"
      "\n"
      "  case $prev in\n";
  const auto branch = [&](const std::string& pattern, const std::string& action) {
    if (!pattern.empty()) {
      text += "    " + pattern + ")\n" + action + "      return\n      ;;\n";
    }
  };
  branch(CasePattern(ValueCompletion::kFiles), "      _filedir\n");
  branch(CasePattern(ValueCompletion::kPngFiles), "      _filedir png\n");
  branch(CasePattern(ValueCompletion::kFolders), "      _filedir -d\n");
  // The long names first, so that "-" alone lists them before the letters.
  std::string options;
  std::string letters;
  for (const OptionRow& row : CaptureOptionTable()) {
    if (row.completion == ValueCompletion::kWords) {
      branch("--" + std::string(row.name), "      mapfile -t COMPREPLY < <(compgen -W \"" +
                                               std::string(row.completion_words) +
                                               "\" -- \"$cur\")\n");
    }
    options.append(options.empty() ? "--" : " --").append(row.name);
    options.append(row.argument.empty() ? "" : "=");
    if (row.short_name != 0) {
      letters.append(" -").append(1, row.short_name);
    }
  }
  options += letters;
  branch(CasePattern(ValueCompletion::kNothing), "");
  text +=
      "  esac\n"
      "  $split && return\n"
      "\n"
      "  if [[ $cur == -* ]]; then\n"
      "    local options=\"" +
      options +
      "\"\n"
      "    mapfile -t COMPREPLY < <(compgen -W \"$options\" -- \"$cur\")\n"
      "    [[ ${COMPREPLY-} == *= ]] && compopt -o nospace\n"
      "  fi\n"
      "} &&\n"
      "  complete -F _adcrawl_capture adcrawl-capture\n";
  return text;
}

}  // namespace adcrawl::capture
