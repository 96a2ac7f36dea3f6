#pragma once

#include "platform/pc.h"

namespace adcrawl {

// Loads the two grey ramps: entries 1..126 rising with the index, 128..253 falling.
void ProgramPalette(platform::Pc& pc);

}  // namespace adcrawl
