#pragma once

#include "hosts/capture/cli/capture_options.h"

namespace adcrawl::capture {

// One capture, all or nothing: the outputs are checked and opened, the
// program runs, and only when it and every output succeeded are all file
// outputs put in place together. The message file, where one is named, is
// read first. The run records only from the first frame an output needs to the last. Returns the
// program's exit status. Throws UsageError, IoError, hosts::MessageRefused, and Stopped for a stop
// signal; whatever ends it early leaves every path as it was, and streams with what they were sent.
int RunCapture(const CaptureOptions& options);

}  // namespace adcrawl::capture
