#pragma once

#include <memory>
#include <vector>

#include "hosts/capture/cli/capture_options.h"
#include "hosts/capture/output/output.h"
#include "hosts/export/frame_consumer.h"

namespace adcrawl::capture {

// The outputs the options ask for, in their order, as the checks before the
// run see them.
std::vector<PlannedOutput> PlannedOutputs(const CaptureOptions& options);

// The files the run reads: the message file, where one is named.
std::vector<PlannedInput> PlannedInputs(const CaptureOptions& options);

// Every export the options ask for, in their order, its file or folder already
// opened. Throws IoError when one cannot be, and Stopped when a stop signal
// comes while a FIFO waits for its reader.
std::vector<std::unique_ptr<exporting::FrameConsumer>> OpenExports(const CaptureOptions& options);

}  // namespace adcrawl::capture
