#pragma once

#include <vector>

#include "hosts/export/frame_consumer.h"

namespace adcrawl::capture {

// Commits every finished export, in order. The stop signals wait meanwhile:
// once the renames have begun they all complete, and a stop signal that comes
// during them changes nothing, the run having succeeded. Throws IoError for a
// rename that fails, saying how many outputs were already in place, and
// Stopped for a stop signal that came before the first.
void PutInPlace(const std::vector<FrameConsumer*>& consumers);

}  // namespace adcrawl::capture
