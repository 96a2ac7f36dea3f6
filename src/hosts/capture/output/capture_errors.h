#pragma once

#include <stdexcept>
#include <string>

namespace adcrawl::capture {

// Every error adcrawl-capture throws; main reports each on one line.

// Arguments the tool cannot act on: exit status 2.
struct UsageError : std::invalid_argument {
  using std::invalid_argument::invalid_argument;
};

// A file that could not be created, written or put in place: exit status 1.
struct IoError : std::runtime_error {
  using std::runtime_error::runtime_error;
};

// "what PATH: reason" from the errno of the call that failed.
IoError IoErrorFromErrno(const std::string& what, const std::string& path);

// Thrown where the run notices a stop signal, or a reader that closed standard
// output, so that every temporary is taken away on the way out to main, which
// then ends as the signal does.
struct Stopped {
  int signal;
};

}  // namespace adcrawl::capture
