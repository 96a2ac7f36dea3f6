#pragma once

#include "driver/program_state.h"

namespace adcrawl {

// Every row blank (ten spaces), then the 30 text rows of the advertisement.
void FillMessageTable(ProgramState& state);

}  // namespace adcrawl
