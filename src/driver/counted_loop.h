#pragma once

#include <cstdint>

namespace adcrawl {

// Runs body once for each value of the shared counter from first to last, both
// included, and leaves the counter at last, as every loop of the program leaves
// its counter. No pass when first > last, and the counter is then left alone.
template <typename Body>
void CountFromTo(std::uint16_t& counter, std::uint16_t first, std::uint16_t last, Body body) {
  if (first > last) {
    return;
  }
  counter = first;
  for (;;) {
    body();
    if (counter == last) {
      return;
    }
    ++counter;
  }
}

}  // namespace adcrawl
