#include "driver/run_program.h"

#include <memory>

#include "driver/main_sequence.h"

namespace adcrawl {

std::optional<int> RunProgram(platform::Pc& pc, ProgramState& state) {
  try {
    RunMainSequence(state, pc);
  } catch (const platform::ProgramExit& exit) {
    return exit.status;
  } catch (const platform::HostStop&) {
    return std::nullopt;
  }
}

std::optional<int> RunProgram(platform::Pc& pc) {
  auto state = std::make_unique<ProgramState>();
  return RunProgram(pc, *state);
}

}  // namespace adcrawl
