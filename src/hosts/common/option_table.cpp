/*
 * Words an option's name, default and range for display, with numbers grouped by GroupedNumber.
 */
#include "hosts/common/option_table.h"

namespace adcrawl::hosts {

std::string OptionName(const OptionEntry& entry) { return "--" + std::string(entry.name); }

std::string GroupedNumber(std::uint64_t number) {
  const std::string digits = std::to_string(number);
  std::string grouped;
  for (std::size_t n = 0; n < digits.size(); ++n) {
    // A comma goes where the digits left are a multiple of three: 655360 gets one at n = 3, as 6 -
    // 3 = 3.
    if (n > 0 && (digits.size() - n) % 3 == 0) {
      grouped.push_back(',');
    }
    grouped.push_back(digits[n]);
  }
  return grouped;
}

std::string DefaultAndRange(const OptionEntry& entry) {
  std::string text;
  const std::optional<std::uint64_t> value = entry.shown_default;
  if (value || !entry.default_note.empty()) {
    text = "default ";
    if (value) {
      text += GroupedNumber(*value);
      if (!entry.default_note.empty()) {
        text += ", ";
      }
    }
    text += entry.default_note;
  }
  if (entry.TakesNumber()) {
    // The semicolon appears only after a default; a range alone reads "(1 to 1,000)".
    text += (text.empty() ? "" : "; ") + GroupedNumber(*entry.least) + " to " +
            GroupedNumber(entry.most);
  }
  return text.empty() ? text : "(" + text + ")";
}

}  // namespace adcrawl::hosts
