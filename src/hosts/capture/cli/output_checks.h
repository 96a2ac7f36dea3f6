#pragma once

#include "hosts/capture/cli/capture_options.h"

namespace adcrawl::capture {

// Finds every problem with the outputs that can be known before the run, in
// the order the outputs were given: first UsageError (two outputs reaching the
// same file), then IoError (a file output that
// names a folder, a folder that is missing or not writable). Opens nothing.
// Returns whether standard output carries an export.
bool CheckOutputs(const CaptureOptions& options);

}  // namespace adcrawl::capture
