#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "platform/vga.h"

namespace adcrawl::testing {

// What one whole run on a free store of a given size left behind.
struct FreeStoreOutcome {
  std::optional<int> status;
  std::string console;
  std::uint8_t mode = 0;
  std::vector<std::uint8_t> modes_set;  // by the program, after the start mode
  bool star_screen = false;             // grey ramps, and the window holds just the stars
  bool untouched_screen = false;        // default palette, and the window never written
  std::size_t in_use = 0;
};

// Runs the program, started from start_mode, with a key already down at the first key test.
FreeStoreOutcome RunWithFreeStore(std::size_t bytes,
                                  std::uint8_t start_mode = platform::kModeText80x25);

// "Runtime error 203 at SSSS:OOOO." and CR LF, with uppercase hexadecimal digits.
bool IsFailureLine(const std::string& line);

}  // namespace adcrawl::testing
