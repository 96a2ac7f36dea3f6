#pragma once

#include <cstdint>
#include <memory>

#include "driver/program_state.h"

namespace adcrawl::fuzzing {

// Program state whose strip and canvas are heap blocks of exactly their own
// size, so the sanitizer flags any byte read or written outside either. The
// strip holds the glyphs as the program captures them from the BIOS.
struct ExactBuffers {
  ExactBuffers();

  std::unique_ptr<ProgramState> state;
  std::unique_ptr<std::uint8_t[]> strip;
  std::unique_ptr<std::uint8_t[]> canvas;
};

// Ends the process, which the fuzzer and the replay both report as a finding.
void Require(bool holds);

}  // namespace adcrawl::fuzzing
