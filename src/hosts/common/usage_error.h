#pragma once

#include <stdexcept>

namespace adcrawl::hosts {

// Arguments a tool cannot act on: one line on standard error and status 2.
struct UsageError : std::invalid_argument {
  using std::invalid_argument::invalid_argument;
};

}  // namespace adcrawl::hosts
