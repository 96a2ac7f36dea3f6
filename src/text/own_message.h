#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace adcrawl {

// The first row the crawl shows, and how many it shows: rows 10 to 99. Row 100
// lies below the canvas.
inline constexpr std::uint16_t kFirstShownRow = 10;
inline constexpr int kShownRowCount = 90;

// Ten spaces: a blank row, as wide as a row holds.
inline constexpr std::string_view kBlankRow = "          ";

// A board's own message in place of the built-in one: the texts of rows 10
// onward, each as the table stores it (at most ten characters of the glyph
// set); the rows after the last one given are blank.
struct OwnMessage {
  std::vector<std::string> rows;
};

}  // namespace adcrawl
