#pragma once

namespace adcrawl::capture {

// Opens standard input, output and error on /dev/null where they are closed,
// so that no output file ever becomes one of them.
void OpenClosedStandardStreams();

}  // namespace adcrawl::capture
