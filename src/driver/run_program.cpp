/*
 * Turns both endings of a run, each thrown as an exception, into a RunOutcome.
 */
#include "driver/run_program.h"

#include <memory>

#include "driver/main_sequence.h"

namespace adcrawl {

RunOutcome RunProgram(platform::Pc& pc, ProgramState& state, const OwnMessage* own_message) {
  try {
    RunMainSequence(state, pc, own_message);
  } catch (const platform::ProgramExit& exit) {
    return {exit.status, {}};
  } catch (const platform::HostStop& stop) {
    return {std::nullopt, stop.reason};
  }
}

RunOutcome RunProgram(platform::Pc& pc, const OwnMessage* own_message) {
  // The two sample tables alone take 60,004 bytes, so the state stays off the stack.
  auto state = std::make_unique<ProgramState>();
  return RunProgram(pc, *state, own_message);
}

}  // namespace adcrawl
