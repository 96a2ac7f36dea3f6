#pragma once

#include <stdexcept>
#include <string>

namespace adcrawl::capture {

// A file that could not be created, written or put in place; main reports it
// on one line and exits with 1.
struct IoError : std::runtime_error {
  using std::runtime_error::runtime_error;
};

// "what PATH: reason" from the errno of the call that failed.
IoError IoErrorFromErrno(const std::string& what, const std::string& path);

}  // namespace adcrawl::capture
