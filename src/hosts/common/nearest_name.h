#pragma once

#include <optional>
#include <span>
#include <string_view>

namespace adcrawl::hosts {

// The one of `names` that `typed` most likely misspells (letters swapped,
// missing, extra or wrong, in any case), or nothing when none is close.
std::optional<std::string_view> NearestName(std::string_view typed,
                                            std::span<const std::string_view> names);

}  // namespace adcrawl::hosts
