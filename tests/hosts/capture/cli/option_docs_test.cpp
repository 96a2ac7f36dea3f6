#include "hosts/capture/cli/option_docs.h"

#include <gtest/gtest.h>

#include <regex>
#include <set>
#include <string>

#include "hosts/capture/cli/capture_options.h"
#include "hosts/capture/cli/option_table.h"

namespace adcrawl::capture {
namespace {

// The help with its folded lines joined, so that a phrase reads as one line.
std::string Unfolded(const std::string& help) {
  return std::regex_replace(help, std::regex("\n {22}"), " ");
}

std::string ManName(std::string_view name) {
  return std::regex_replace(std::string(name), std::regex("-"), "\\-");
}

// Every long option a text names in the places where options are listed.
std::set<std::string> Listed(const std::string& text, const std::regex& place) {
  std::set<std::string> names;
  for (std::sregex_iterator it(text.begin(), text.end(), place), end; it != end; ++it) {
    names.insert((*it)[1]);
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

TEST(OptionDocsTest, HelpListsEveryRowWithItsDefaultAndRange) {
  const std::string help = Unfolded(HelpText());
  for (const OptionRow& row : CaptureOptionTable()) {
    const std::string short_name =
        row.short_name != 0 ? std::string("-") + row.short_name + ", " : "";
    const std::string name = short_name + "--" + std::string(row.name) +
                             (row.argument.empty() ? "" : "=" + std::string(row.argument));
    const std::string line =
        "\n  " + name + std::string(20 - name.size(), ' ') + std::string(row.summary);
    EXPECT_NE(help.find(line + (DefaultAndRange(row).empty() ? "\n" : " " + DefaultAndRange(row))),
              std::string::npos)
        << line;
  }
  EXPECT_EQ(Listed(help, std::regex("\n  (?:-., )?--([a-z-]+)")), TableNames());
}

TEST(OptionDocsTest, ManPageListsEveryRowWithItsDefaultAndRange) {
  const std::string man = ManPageOptions();
  for (const OptionRow& row : CaptureOptionTable()) {
    const std::string name = "\\-\\-" + ManName(row.name);
    EXPECT_NE(man.find(name), std::string::npos) << row.name;
    EXPECT_NE(man.find(DefaultAndRange(row)), std::string::npos) << row.name;
  }
  EXPECT_EQ(
      Listed(man, std::regex("\n\\.TP\n\\.BR? ?I? ?(?:\\\\-. \", \" )?\\\\-\\\\-([a-z\\\\-]+)")),
      [] {
        std::set<std::string> names;
        for (const std::string& name : TableNames()) {
          names.insert(ManName(name));
        }
        return names;
      }());
}

TEST(OptionDocsTest, CompletionOffersEveryRowAndCompletesEveryValue) {
  const std::string completion = BashCompletion();
  const std::regex offered("local options=\"([^\"]*)\"");
  std::smatch match;
  ASSERT_TRUE(std::regex_search(completion, match, offered));
  std::set<std::string> names;
  const std::string list = match[1];
  const std::regex word("--([a-z-]+)(=?)");
  for (std::sregex_iterator it(list.begin(), list.end(), word), end; it != end; ++it) {
    names.insert((*it)[1]);
    const OptionRow* row = nullptr;
    for (const OptionRow& candidate : CaptureOptionTable()) {
      row = candidate.name == (*it)[1].str() ? &candidate : row;
    }
    ASSERT_NE(row, nullptr) << (*it)[1];
    EXPECT_EQ((*it)[2].length() == 1, !row->argument.empty()) << row->name;
    if (!row->argument.empty()) {
      // Each option with a value has its branch in the case on the word before.
      EXPECT_TRUE(std::regex_search(
          completion, std::regex("\n    (.* \\| )?--" + std::string(row->name) + "( \\|.*)?\\)\n")))
          << row->name;
    }
  }
  EXPECT_EQ(names, TableNames());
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
    for (const std::uint64_t outside : {row.most + 1, *row.least - 1}) {
      if (outside == row.most + 1 || *row.least > 0) {
        try {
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
