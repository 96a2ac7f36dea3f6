#pragma once

#include <string>

namespace adcrawl::capture {

// Tries at a fresh random name before giving up.
inline constexpr int kNameAttempts = 100;

// kTemporaryPrefix and eight random letters or digits.
std::string RandomTemporaryName();

}  // namespace adcrawl::capture
