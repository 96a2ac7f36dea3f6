#pragma once

#include <string>

namespace adcrawl::hosts {

// Opens standard input, output and error on /dev/null where they are closed,
// so that no file, pipe or connection opened later becomes one of them, and
// notes which they were.
void OpenClosedStandardStreams();

// Whether descriptor `fd`, one of 0, 1 and 2, was closed when the process
// started: what it leads to now is the stand-in /dev/null.
bool WasClosedAtStart(int fd);

// "standard input", "standard output" or "standard error" for 0, 1 or 2.
std::string StreamName(int fd);

}  // namespace adcrawl::hosts
