/*
 * Holds the help text, the man page options and the bash completion to the option table they
 * describe. The check goes both ways: rows of `CaptureOptionTable` are looked up in the text, and
 * the names and letters that `Listed` and `ListedLetters` pick out of the text must equal those of
 * the table. Further tests compare the table's ranges with what `ParseArguments` refuses. The
 * search patterns spell out the layout, so a change of indentation or markup has to be made here
 * too.
 */
#include "hosts/capture/cli/option_docs.h"

#include <gtest/gtest.h>

#include <set>
#include <string>

#include "hosts/capture/cli/capture_options.h"
#include "hosts/capture/cli/option_table.h"

namespace adcrawl::capture {
namespace {

// A name read from a text ends at the first character outside this set, such as `=` or a space. An
// option name with a digit would be cut short, so the set has to grow with the names.
const std::string kNameCharacters = "abcdefghijklmnopqrstuvwxyz-";

// `text` with every `from` replaced by `to`.
std::string Replaced(std::string text, const std::string& from, const std::string& to) {
  // Stepping over `to` keeps inserted text from being searched again. In `a-b` the hyphen becomes
  // `\-` and the search resumes behind it; otherwise it would find the new hyphen forever.
  for (std::size_t at = 0; (at = text.find(from, at)) != std::string::npos; at += to.size()) {
    text.replace(at, from.size(), to);
  }
  return text;
}

// The help with its folded lines joined, so that a phrase reads as one line.
std::string Unfolded(const std::string& help) {
  // 22 is the column where summaries start: two spaces of indent and 20 for the name.
  return Replaced(help, "\n" + std::string(22, ' '), " ");
}

std::string ManName(std::string_view name) { return Replaced(std::string(name), "-", "\\-"); }

// The option names that follow each `before` in `text`, up to a character
// that is not part of a name.
std::set<std::string> Listed(const std::string& text, const std::string& before,
                             const std::string& name_characters) {
  std::set<std::string> names;
  for (std::size_t at = 0; (at = text.find(before, at)) != std::string::npos;) {
    at += before.size();
    // For a name that runs to the end of the text the search gives `npos`, and `substr` cuts the
    // huge length to what is left.
    names.insert(text.substr(at, text.find_first_not_of(name_characters, at) - at));
  }
  return names;
}

std::set<std::string> TableNames() {
  std::set<std::string> names;
  for (const OptionRow& row : CaptureOptionTable()) {
    names.insert(std::string(row.name));
  }
  return names;
}

// The one-letter names that stand between each `before` and `after` in `text`.
std::set<char> ListedLetters(const std::string& text, const std::string& before,
                             const std::string& after) {
  std::set<char> letters;
  for (std::size_t at = 0; (at = text.find(before, at)) != std::string::npos;) {
    at += before.size();
    // `before` can match where no letter stands: "\n  -" also fits a line that starts with
    // `--raw`, and testing `after` drops it. The size check comes first because `compare` throws
    // on a position past the end.
    if (at < text.size() && text.compare(at + 1, after.size(), after) == 0) {
      letters.insert(text[at]);
    }
  }
  return letters;
}

std::set<char> TableLetters() {
  std::set<char> letters;
  for (const OptionRow& row : CaptureOptionTable()) {
    if (row.short_name != 0) {
      letters.insert(row.short_name);
    }
  }
  return letters;
}

TEST(OptionDocsTest, HelpListsEveryRowWithItsDefaultAndRange) {
  const std::string help = Unfolded(HelpText());
  for (const OptionRow& row : CaptureOptionTable()) {
    const std::string short_name =
        row.short_name != 0 ? std::string("-") + row.short_name + ", " : "";
    const std::string name = short_name + "--" + std::string(row.name) +
                             (row.argument.empty() ? "" : "=" + std::string(row.argument));
    // `--raw=FILE` has 10 characters and so gets 10 spaces. A name may fill at most 20, since the
    // subtraction is unsigned.
    const std::string line =
        "\n  " + name + std::string(20 - name.size(), ' ') + std::string(row.summary);
    // A row without default or range must end right after its summary, hence the newline.
    EXPECT_NE(help.find(line + (DefaultAndRange(row).empty() ? "\n" : " " + DefaultAndRange(row))),
              std::string::npos)
        << line;
  }
  // A long name stands at the start of its line, or after the short name and a comma, so both
  // places are gathered.
  std::set<std::string> listed = Listed(help, "\n  --", kNameCharacters);
  listed.merge(Listed(help, ", --", kNameCharacters));
  EXPECT_EQ(listed, TableNames());
  EXPECT_EQ(ListedLetters(help, "\n  -", ", --"), TableLetters());
}

TEST(OptionDocsTest, ManPageListsEveryRowWithItsDefaultAndRange) {
  const std::string man = ManPageOptions();
  for (const OptionRow& row : CaptureOptionTable()) {
    const std::string name = "\\-\\-" + ManName(row.name);
    // This may match inside a longer name, as `\-\-still` does in `\-\-still\-frame`; the set
    // comparison below settles exact names.
    EXPECT_NE(man.find(name), std::string::npos) << row.name;
    EXPECT_NE(man.find(DefaultAndRange(row)), std::string::npos) << row.name;
  }
  // The man page writes a hyphen as `\-`, so the backslash counts as part of a name.
  const std::string man_characters = kNameCharacters + std::string("\\");
  std::set<std::string> listed = Listed(man, ".TP\n.BI \\-\\-", man_characters);
  listed.merge(Listed(man, ".TP\n.B \\-\\-", man_characters));
  listed.merge(Listed(man, R"(", " \-\-)", man_characters));
  std::set<std::string> wanted;
  for (const std::string& name : TableNames()) {
    wanted.insert(ManName(name));
  }
  EXPECT_EQ(listed, wanted);
  EXPECT_EQ(ListedLetters(man, ".TP\n.BR \\-", R"( ", " \-\-)"), TableLetters());
}

TEST(OptionDocsTest, CompletionOffersEveryRowAndCompletesEveryValue) {
  const std::string completion = BashCompletion();
  const std::string cases = completion.substr(0, completion.find("esac"));
  const std::string start = "local options=\"";
  const std::size_t list = completion.find(start) + start.size();
  // The added spaces give the first and last word the same borders as the others, which the
  // patterns below rely on.
  const std::string offered =
      " " + completion.substr(list, completion.find('"', list) - list) + " ";
  for (const OptionRow& row : CaptureOptionTable()) {
    const std::string name = "--" + std::string(row.name);
    const bool takes_value = !row.argument.empty();
    EXPECT_NE(offered.find(name + (takes_value ? "= " : " ")), std::string::npos) << name;
    // Each option with a value has its branch in the case on the word before.
    EXPECT_EQ(
        cases.find(name + ")") != std::string::npos || cases.find(name + " |") != std::string::npos,
        takes_value)
        << name;
  }
  EXPECT_EQ(Listed(offered, " --", kNameCharacters), TableNames());
  EXPECT_EQ(ListedLetters(offered, " -", " "), TableLetters());
}

// What the documents say of an output follows from what its row opens: the
// outputs are listed together, and a folder completes as one.
TEST(OptionDocsTest, OutputsAreListedAndCompletedAsWhatTheyOpen) {
  for (const OptionRow& row : CaptureOptionTable()) {
    // Groups are compared by address, so an output's row must point at `kOutputs` itself.
    EXPECT_EQ(row.group == &kOutputs, IsOutput(row)) << row.name;
    if (IsOutput(row)) {
      EXPECT_EQ(row.completion == ValueCompletion::kFolders, IsFolderOutput(row)) << row.name;
      EXPECT_EQ(row.argument, IsFolderOutput(row) ? "DIR" : "FILE") << row.name;
      EXPECT_EQ(row.take, nullptr) << row.name;
    }
  }
}

// The ranges the documents name are the ones the command line keeps to.
TEST(OptionDocsTest, EveryRangeIsTheOneTheCommandLineHolds) {
  for (const OptionRow& row : CaptureOptionTable()) {
    if (!row.TakesNumber()) {
      continue;
    }
    const std::string option = "--" + std::string(row.name) + "=";
    const std::string range =
        "from " + std::to_string(*row.least) + " to " + std::to_string(row.most) + ",";
    // For `--scale`, 1 to 16, these are 17 and 0. With a least value of 0 the subtraction gives
    // the largest 64-bit number, which the condition below skips.
    for (const std::uint64_t outside : {row.most + 1, *row.least - 1}) {
      if (outside == row.most + 1 || *row.least > 0) {
        try {
          // `--gif-step` has no picture to shape here, so the range must be checked before that
          // complaint.
          ParseArguments({option + std::to_string(outside), "--raw", "r"});
          ADD_FAILURE() << option << outside << " accepted";
        } catch (const UsageError& error) {
          EXPECT_NE(std::string(error.what()).find(range), std::string::npos) << error.what();
        }
      }
    }
  }
}

TEST(OptionDocsTest, HelpNamesTheLargestValues) {
  const std::string help = Unfolded(HelpText());
  // Written out by hand, so a changed limit in the table must be changed here too.
  for (const char* part :
       {"(default 524,288; 0 to 655,360)", "(default 1; 1 to 16)", "(default 48; 1 to 1,024)",
        "(default 2; 2 to 45,000)", "(default 780, one cycle; 1 to 1,000,000,000,000)",
        "(default the first recorded; 0 to"}) {
    EXPECT_NE(help.find(part), std::string::npos) << part;
  }
}

TEST(OptionDocsTest, HelpLinesFitEightyColumns) {
  const std::string help = HelpText();
  std::size_t start = 0;
  for (std::size_t end; (end = help.find('\n', start)) != std::string::npos; start = end + 1) {
    EXPECT_LE(end - start, 79U) << help.substr(start, end - start);
  }
}

}  // namespace
}  // namespace adcrawl::capture
