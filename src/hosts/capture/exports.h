#pragma once

#include <memory>
#include <vector>

#include "hosts/capture/capture_options.h"
#include "hosts/capture/frame_consumer.h"

namespace adcrawl::capture {

// Every export the options ask for, its files already opened, and the progress
// line. Throws IoError when a file cannot be created.
std::vector<std::unique_ptr<FrameConsumer>> OpenExports(const CaptureOptions& options);

}  // namespace adcrawl::capture
