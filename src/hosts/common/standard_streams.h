#pragma once

namespace adcrawl::hosts {

// Opens standard input, output and error on /dev/null where they are closed,
// so that no file, pipe or connection opened later becomes one of them.
void OpenClosedStandardStreams();

}  // namespace adcrawl::hosts
