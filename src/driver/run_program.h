#pragma once

#include <cstdint>
#include <optional>

#include "driver/program_state.h"
#include "platform/pc.h"

namespace adcrawl {

// Crawl frame n is drawn right after the PC's retrace start number n + 1 (counted
// from 1): the first retrace start the program waits for comes before frame 0.
constexpr std::uint64_t RetraceBeforeFrame(std::uint64_t frame) { return frame + 1; }

// Runs the whole program on the PC. Returns its exit status, or nothing when the
// host stopped it first (platform::HostStop).
std::optional<int> RunProgram(platform::Pc& pc, ProgramState& state);
std::optional<int> RunProgram(platform::Pc& pc);

}  // namespace adcrawl
