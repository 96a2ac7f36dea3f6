#pragma once

#include <cstdint>

#include "text/own_message.h"

namespace adcrawl::exporting {

// The crawl frame of the first cycle that shows the most of the message's text
// on the screen (the earliest of equals), found by running the program,
// unchanged, on the simulated clock: the still picture every host shows for
// that message. `message` null is the built-in one.
std::uint64_t FullestTextFrame(const OwnMessage* message);

}  // namespace adcrawl::exporting
