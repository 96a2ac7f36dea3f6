#pragma once

#include <algorithm>
#include <array>
#include <cstdint>
#include <string_view>

namespace adcrawl {

// A length byte and room for a fixed number of 8-bit characters. Storing keeps at
// most the capacity; characters past the length stay in place but are not text.
template <std::uint8_t Capacity>
struct ShortString {
  std::uint8_t length = 0;
  std::array<std::uint8_t, Capacity> characters{};

  void Store(std::string_view text) {
    length = static_cast<std::uint8_t>(std::min<std::size_t>(text.size(), Capacity));
    std::copy_n(text.begin(), length, characters.begin());
  }

  std::string_view Text() const {
    return {reinterpret_cast<const char*>(characters.data()), length};
  }
};

}  // namespace adcrawl
