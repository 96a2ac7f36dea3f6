/*
 * Turns an option table into three texts: --help, the OPTIONS section of a manual page and a bash
 * completion script. HelpText and ManPageOptions take the groups in order and, for each, go
 * through the entries and print the rows that point to that group; BashCompletion needs no groups.
 * Both help and manual get their wording from Description, so they agree on defaults and ranges.
 * WriteOptionDocuments picks the manual page or the completion from its arguments, writes it to a
 * file and gives the outcome as an exit status.
 */
#include "hosts/common/option_docs.h"

#include <cctype>
#include <fstream>
#include <iostream>
#include <sstream>

namespace adcrawl::hosts {
namespace {

constexpr std::size_t kHelpWidth = 79;
constexpr std::size_t kHelpIndent = 2;
constexpr std::size_t kHelpColumn = 22;  // where the descriptions start

// "--frames=N", "-h, --help", "-root, --root", "-window-id ID, --window-id=ID":
// a single-dash name with its value as those who start the tool pass it.
std::string HelpName(const OptionEntry& row) {
  std::string name;
  if (row.short_name != 0) {
    name.append(1, '-').append(1, row.short_name).append(", ");
  }
  if (row.single_dash) {
    name.append(1, '-').append(row.name);
    if (!row.argument.empty()) {
      name.append(1, ' ').append(row.argument);
    }
    name.append(", ");
  }
  name.append("--").append(row.name);
  if (!row.argument.empty()) {
    name.append(1, '=').append(row.argument);
  }
  return name;
}

std::string Description(const OptionEntry& row) {
  const std::string range = DefaultAndRange(row);
  return std::string(row.summary) + (range.empty() ? "" : " " + range);
}

// The row's name, then its description in words folded at the column (below
// the name when that is too long).
std::string HelpRow(const OptionEntry& row) {
  const std::string indent(kHelpColumn, ' ');
  std::string text = std::string(kHelpIndent, ' ') + HelpName(row);
  // At least two spaces must part the name from its description. "  -h, --help" is 12 long and
  // gets 10 spaces to reach column 22; a name of 19 makes 21 with the indent, and 21 + 2 > 22
  // sends the description to the next line.
  text +=
      text.size() + 2 <= kHelpColumn ? std::string(kHelpColumn - text.size(), ' ') : "\n" + indent;
  const std::string description = Description(row);
  std::size_t column = kHelpColumn;
  // The last word ends at description.size(), which puts start one past it and ends the loop. An
  // empty description still makes one pass with an empty word, as find and substr accept a start
  // equal to the size.
  for (std::size_t start = 0; start <= description.size();) {
    std::size_t end = description.find(' ', start);
    end = end == std::string::npos ? description.size() : end;
    const std::size_t length = end - start;
    // While column equals kHelpColumn the line is still empty, so the word goes there without a
    // space or break, however long it is. From column 70 a word of 8 still fits (70 + 1 + 8 = 79);
    // one of 9 starts a new line.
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

// Text for the manual page: "--still-frame" and "-root" in bold, the row's
// own argument in italics, hyphens in option names as minus signs.
std::string ManText(std::string_view text, std::string_view argument) {
  std::string out;
  std::size_t n = 0;
  // Stops at the first character that is no letter, digit, '-' or '_', so of "--frames=5" only
  // "--frames" becomes bold.
  const auto word_end = [&](std::size_t from) {
    while (from < text.size() && (std::isalnum(static_cast<unsigned char>(text[from])) != 0 ||
                                  text[from] == '-' || text[from] == '_')) {
      ++from;
    }
    return from;
  };
  while (n < text.size()) {
    const bool word_start = n == 0 || text[n - 1] == ' ' || text[n - 1] == '(';
    const bool single_dash_name = text.substr(n, 1) == "-" && n + 1 < text.size() &&
                                  std::isalpha(static_cast<unsigned char>(text[n + 1])) != 0;
    if (word_start && (text.substr(n, 2) == "--" || single_dash_name)) {
      const std::size_t end = word_end(n + 1);
      out += "\\fB" + MinusSigns(text.substr(n, end - n)) + "\\fR";
      n = end;
      continue;
    }
    // The argument must be the whole word: "N" is set in italics in "every N frames" but not at
    // the start of "No".
    if (word_start && !argument.empty() && text.substr(n, argument.size()) == argument &&
        word_end(n) == n + argument.size()) {
      out += "\\fI" + std::string(argument) + "\\fR";
      n += argument.size();
      continue;
    }
    if (word_start && text[n] == '-' && word_end(n) == n + 1) {
      out += "\\-";  // "-" alone, standard output, is a minus sign
    } else {
      // A bare backslash would begin a troff escape; "\\e" prints one.
      out += text[n] == '\\' ? "\\e" : std::string(1, text[n]);
    }
    ++n;
  }
  return out;
}

// Builds the tag line that follows .TP. The .BR macro sets its arguments in bold and roman by
// turns, and the quotes keep the spaces within one argument: a single-dash "root" without a value
// gives .BR \-root ", " \-\-root.
std::string ManName(const OptionEntry& row) {
  const std::string escaped = MinusSigns(row.name);
  if (row.single_dash) {
    if (row.argument.empty()) {
      return ".BR \\-" + escaped + R"( ", " \-\-)" + escaped + "\n";
    }
    const std::string argument(row.argument);
    return ".BR \\-" + escaped + R"( " \fI)" + argument + R"(\fR, " \-\-)" + escaped + R"( "=\fI)" +
           argument + R"(\fR")" + "\n";
  }
  if (row.short_name != 0) {
    return ".BR \\-" + std::string(1, row.short_name) + R"( ", " \-\-)" + escaped + "\n";
  }
  if (row.argument.empty()) {
    return ".B \\-\\-" + escaped + "\n";
  }
  // .BI alternates bold and italics, so the name with its "=" is bold and the value's name italic,
  // with no space between them in print.
  return ".BI \\-\\-" + escaped + "= " + std::string(row.argument) + "\n";
}

std::string ManRow(const OptionEntry& row) {
  // The range is part of the sentence, so the full stop added below comes after its closing
  // bracket.
  std::string sentence = Description(row);
  sentence[0] = static_cast<char>(std::toupper(static_cast<unsigned char>(sentence[0])));
  std::string out = ".TP\n" + ManName(row) + ManText(sentence + ".", row.argument) + "\n";
  if (!row.details.empty()) {
    out += ManText(row.details, row.argument) + "\n";
  }
  return out;
}

// The rows whose value completes as `completion`, as a case pattern.
std::string CasePattern(const OptionDocument& document, ValueCompletion completion) {
  std::string pattern;
  for (const OptionEntry& row : document.entries) {
    // Rows without a value are passed over, as nothing completes after them. If no row is left the
    // pattern stays empty, and BashCompletion then writes no branch.
    if (row.completion == completion && !row.argument.empty()) {
      pattern += (pattern.empty() ? "--" : " | --") + std::string(row.name);
      if (row.short_name != 0) {
        pattern.append(" | -").append(1, row.short_name);
      }
      if (row.single_dash) {
        pattern.append(" | -").append(row.name);
      }
    }
  }
  return pattern;
}

// "_adcrawl_capture": the completion's function.
std::string CompletionFunction(std::string_view program) {
  std::string name = "_";
  for (const char c : program) {
    name += c == '-' ? '_' : c;
  }
  return name;
}

// Compared with whole template lines, byte for byte, so a trailing space or CR prevents the match.
// Its start makes it a comment to troff.
constexpr std::string_view kManMarker = ".\\\" OPTIONS from the option table";

bool Write(std::string_view writer, const std::string& path, const std::string& text) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out << text;
  // Closing flushes the buffer, so the test below also sees an error that appears only then, such
  // as a full disk. A failed open leaves the stream failed as well and ends in the same message.
  out.close();
  if (!out) {
    std::cerr << writer << ": cannot write " << path << "\n";
  }
  return static_cast<bool>(out);
}

bool WriteManPage(std::string_view writer, const OptionDocument& document,
                  const std::string& template_path, const std::string& path) {
  std::ifstream in(template_path, std::ios::binary);
  std::stringstream page;
  bool replaced = false;
  for (std::string line; std::getline(in, line);) {
    if (line == kManMarker) {
      page << ManPageOptions(document);
      replaced = true;
    } else {
      page << line << '\n';
    }
  }
  // A template that could not be opened fails without reaching its end, so eof() tells it from one
  // read through. Either fault returns before Write, which leaves an existing output file as it
  // was.
  if (!in.eof() || !replaced) {
    std::cerr << writer << ": " << template_path << " has no line '" << kManMarker << "'\n";
    return false;
  }
  return Write(writer, path, page.str());
}

}  // namespace

std::string HelpText(const OptionDocument& document) {
  std::string text(document.help_intro);
  for (const OptionGroup* group : document.groups) {
    text += "\n";
    if (!group->help_heading.empty()) {
      text += std::string(group->help_heading) + "\n";
    }
    for (const OptionEntry& row : document.entries) {
      // Groups are matched by address, not by heading: a row appears only if its group is the very
      // object the document lists. Within a group the rows keep the table's order.
      if (row.group == group) {
        text += HelpRow(row);
      }
    }
  }
  return text + "\n" + std::string(document.help_end);
}

std::string ManPageOptions(const OptionDocument& document) {
  std::string text = ".SH OPTIONS\n";
  for (const OptionGroup* group : document.groups) {
    if (!group->man_heading.empty()) {
      text += ".SS " + std::string(group->man_heading) + "\n";
    }
    if (!group->man_intro.empty()) {
      // A group's introduction belongs to no row, so "FILE" stands in as the word to set in
      // italics.
      text += ManText(group->man_intro, "FILE") + "\n";
    }
    for (const OptionEntry& row : document.entries) {
      if (row.group == group) {
        text += ManRow(row);
      }
    }
  }
  return text;
}

std::string BashCompletion(const OptionDocument& document) {
  const std::string program(document.program);
  const std::string function = CompletionFunction(program);
  std::string text = "# bash completion for " + program +
                     ", made from its option table\n"
                     "\n" +
                     function +
                     "() {\n"
                     "  local cur prev words cword split\n"
                     "  _init_completion -s || return\n"
                     "\n"
                     "  case $prev in\n";
  // A case branch needs a pattern, so an empty one writes nothing. Each branch returns, which
  // keeps the script from going on to offer option names where a value is due.
  const auto branch = [&](const std::string& pattern, const std::string& action) {
    if (!pattern.empty()) {
      text += "    " + pattern + ")\n" + action + "      return\n      ;;\n";
    }
  };
  branch(CasePattern(document, ValueCompletion::kFiles), "      _filedir\n");
  branch(CasePattern(document, ValueCompletion::kPngFiles), "      _filedir png\n");
  branch(CasePattern(document, ValueCompletion::kFolders), "      _filedir -d\n");
  // The long names first, so that "-" alone lists them before the letters.
  std::string options;
  std::string letters;
  for (const OptionEntry& row : document.entries) {
    if (row.completion == ValueCompletion::kWords) {
      branch("--" + std::string(row.name), "      mapfile -t COMPREPLY < <(compgen -W \"" +
                                               std::string(row.completion_words) +
                                               "\" -- \"$cur\")\n");
    }
    // A name that takes a value is listed with its "=", as "--frames=". The script's compopt line
    // looks for that ending and leaves out the space after it, so the value can be typed straight
    // on.
    options.append(options.empty() ? "--" : " --").append(row.name);
    options.append(row.argument.empty() ? "" : "=");
    if (row.short_name != 0) {
      letters.append(" -").append(1, row.short_name);
    }
    if (row.single_dash) {
      letters.append(" -").append(row.name).append(row.argument.empty() ? "" : "=");
    }
  }
  options += letters;
  // kNothing is an entry's default, so this catches options whose value has no completion set: the
  // empty action offers nothing and returns.
  branch(CasePattern(document, ValueCompletion::kNothing), "");
  // _init_completion -s splits "--name=value" and sets split to true. If no branch above took the
  // name, the script stops there, because the current word is then a value.
  text +=
      "  esac\n"
      "  $split && return\n"
      "\n"
      // After "--" no word is an option.
      "  local i\n"
      "  for ((i = 1; i < cword; i++)); do\n"
      "    [[ ${words[i]} == -- ]] && return\n"
      "  done\n"
      "\n"
      "  if [[ $cur == -* ]]; then\n"
      "    local options=\"" +
      options +
      "\"\n"
      "    mapfile -t COMPREPLY < <(compgen -W \"$options\" -- \"$cur\")\n"
      "    [[ ${COMPREPLY-} == *= ]] && compopt -o nospace\n"
      "  fi\n"
      "} &&\n"
      "  complete -F " +
      function + " " + program + "\n";
  return text;
}

// Returns 0 when the file was written, 1 when writing or the template failed, and 2 for wrong
// arguments. argc counts the program's name, hence 4 for "man" with two paths and 3 for "bash"
// with one.
int WriteOptionDocuments(const OptionDocument& document, int argc, char** argv) {
  const std::string writer = argc > 0 ? argv[0] : "";
  const std::string what = argc > 1 ? argv[1] : "";
  bool written = false;
  if (what == "man" && argc == 4) {
    written = WriteManPage(writer, document, argv[2], argv[3]);
  } else if (what == "bash" && argc == 3) {
    written = Write(writer, argv[2], BashCompletion(document));
  } else {
    std::cerr << "usage: " << writer << " man TEMPLATE OUTPUT | bash OUTPUT\n";
    return 2;
  }
  return written ? 0 : 1;
}

}  // namespace adcrawl::hosts
