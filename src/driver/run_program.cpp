#include "driver/run_program.h"

#include <memory>

#include "driver/main_sequence.h"

namespace adcrawl {

RunOutcome RunProgram(platform::Pc& pc, ProgramState& state) {
  try {
    RunMainSequence(state, pc);
  } catch (const platform::ProgramExit& exit) {
    return {exit.status, {}};
  } catch (const platform::HostStop& stop) {
    return {std::nullopt, stop.reason};
  }
}

RunOutcome RunProgram(platform::Pc& pc) {
  auto state = std::make_unique<ProgramState>();
  return RunProgram(pc, *state);
}

}  // namespace adcrawl
