#pragma once

#include "driver/program_state.h"
#include "text/own_message.h"

namespace adcrawl {

// Every row blank (ten spaces), then the 30 text rows of the advertisement.
void FillMessageTable(ProgramState& state);

// Every row blank, then the given rows from row 10 down, stored as the built-in
// rows are. Rows past the shown ones are not given a text.
void FillMessageTable(ProgramState& state, const OwnMessage& message);

}  // namespace adcrawl
