#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "driver/program_state.h"
#include "platform/pc.h"
#include "text/own_message.h"

namespace adcrawl {

// Crawl frame n is drawn right after the PC's retrace start number n + 1 (counted
// from 1): the first retrace start the program waits for comes before frame 0.
constexpr std::uint64_t RetraceBeforeFrame(std::uint64_t frame) { return frame + 1; }
// It is shown at the next one, so the first retrace start shows the stars alone.
constexpr std::uint64_t RetraceShowingFrame(std::uint64_t frame) { return frame + 2; }
constexpr bool ShowsCrawlFrame(std::uint64_t retrace) { return retrace >= RetraceShowingFrame(0); }
// Only for a retrace that ShowsCrawlFrame.
constexpr std::uint64_t FrameShownAt(std::uint64_t retrace) {
  return retrace - RetraceShowingFrame(0);
}

struct RunOutcome {
  std::optional<int> status;  // the program's exit status; nothing when the host stopped it
  std::string stop_reason;    // why the host stopped it, where it said
};

// Runs the whole program on the PC, until it exits or the host stops it
// (platform::HostStop), with the host's own message where one is given.
RunOutcome RunProgram(platform::Pc& pc, ProgramState& state,
                      const OwnMessage* own_message = nullptr);
RunOutcome RunProgram(platform::Pc& pc, const OwnMessage* own_message = nullptr);

}  // namespace adcrawl
