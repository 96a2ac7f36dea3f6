#pragma once

#include <string>

namespace adcrawl::capture {

// Opens standard input, output and error on /dev/null where they are closed,
// so that no output file ever becomes one of them, and notes which they were.
void OpenClosedStandardStreams();

// Whether descriptor `fd`, one of 0, 1 and 2, was closed when the tool started:
// what it leads to now is the stand-in /dev/null, where no export may go.
bool WasClosedAtStart(int fd);

// "standard output" for 1, and so on; "descriptor N" for the others.
std::string StreamName(int fd);

}  // namespace adcrawl::capture
