#pragma once

#include <vector>

#include "hosts/export/frame_consumer.h"

namespace adcrawl::capture {

// Commits every finished export, in order. The stop signals wait meanwhile:
// once the renames have begun they all complete, and a stop signal that comes
// during them changes nothing, the run having succeeded. Where a rename fails,
// the exports already put in place are taken back, so that every path is as
// it was, and it throws IoError (saying how many could not be, if any), and
// Stopped for a stop signal that came before the first.
void PutInPlace(const std::vector<exporting::FrameConsumer*>& consumers);

}  // namespace adcrawl::capture
