/*
 * Finds the listed name closest to a typed word by edit distance. NearestName runs Distance on
 * each name and keeps the smallest result that the name's length allows. Distance fills the usual
 * edit table but holds three rows of it, since a swap looks back two rows and nothing looks
 * further.
 */
#include "hosts/common/nearest_name.h"

#include <algorithm>
#include <cctype>
#include <numeric>
#include <vector>

namespace adcrawl::hosts {
namespace {

char Folded(char letter) {
  return static_cast<char>(std::tolower(static_cast<unsigned char>(letter)));
}

// Edits that turn one word into the other, a swap of two neighbours counting
// as one, letters compared without case.
std::size_t Distance(std::string_view from, std::string_view to) {
  const std::size_t columns = to.size() + 1;
  std::vector<std::size_t> before_last(columns);
  std::vector<std::size_t> last(columns);
  std::vector<std::size_t> row(columns);
  std::iota(last.begin(), last.end(), std::size_t{0});
  for (std::size_t i = 1; i <= from.size(); ++i) {
    row[0] = i;
    for (std::size_t j = 1; j <= to.size(); ++j) {
      const bool same = Folded(from[i - 1]) == Folded(to[j - 1]);
      row[j] = std::min({last[j] + 1, row[j - 1] + 1, last[j - 1] + (same ? 0 : 1)});
      if (i > 1 && j > 1 && Folded(from[i - 1]) == Folded(to[j - 2]) &&
          Folded(from[i - 2]) == Folded(to[j - 1])) {
        row[j] = std::min(row[j], before_last[j - 2] + 1);
      }
    }
    // Rotates the buffers: last becomes before_last, row becomes last, and the oldest is left in
    // row to be overwritten.
    before_last.swap(last);
    last.swap(row);
  }
  return last[to.size()];
}

// At most one edit in three letters of the name.
constexpr std::size_t kLettersPerEdit = 3;

}  // namespace

std::optional<std::string_view> NearestName(std::string_view typed,
                                            std::span<const std::string_view> names) {
  std::optional<std::string_view> nearest;
  std::size_t nearest_distance = 0;
  for (const std::string_view name : names) {
    const std::size_t distance = Distance(typed, name);
    // "--frames" has 8 characters and allows two edits (2 * 3 <= 8), a two-character name none.
    // The strict < keeps the earlier name on a tie.
    if (distance * kLettersPerEdit <= name.size() && (!nearest || distance < nearest_distance)) {
      nearest = name;
      nearest_distance = distance;
    }
  }
  return nearest;
}

}  // namespace adcrawl::hosts
