/*
 * Runs the whole program on a free store of a chosen size and records how it ended: exit status,
 * console text, video modes, store use and what the screen shows. The screen is judged after the
 * run against two references, the star screen and a display that was never drawn on.
 */
#include "support/free_store_run.h"

#include <algorithm>

#include "backdrop/palette_ramps.h"
#include "support/test_pc.h"

namespace adcrawl::testing {
namespace {

bool ShowsTheStarScreen(TestPc& machine) {
  // A second machine, given just the mode and the ramps, supplies the palette to expect, so its
  // values need no copy here.
  TestPc greys;
  greys.pc.SetVideoMode(platform::kModeGraphics320x200);
  ProgramPalette(greys.pc);
  const Screen stars = StarScreen();
  return machine.pc.vga().palette() == greys.pc.vga().palette() &&
         std::equal(stars.begin(), stars.end(), machine.pc.VideoMemory());
}

bool ShowsAnUntouchedScreen(TestPc& machine) {
  const std::uint8_t* window = machine.pc.VideoMemory();
  return machine.pc.vga().palette() == platform::DefaultPalette() &&
         std::all_of(window, window + platform::kVideoWindowBytes,
                     [](std::uint8_t b) { return b == 0; });
}

}  // namespace

FreeStoreOutcome RunWithFreeStore(std::size_t bytes, std::uint8_t start_mode) {
  TestPc machine({KeyAtFrame(0, kKeyADown)}, bytes);
  machine.pc.SetVideoMode(start_mode);
  // The log must be cleared after the start mode is set and before the run, so that modes_set
  // holds the program's own modes.
  machine.sink.modes.clear();
  FreeStoreOutcome outcome;
  outcome.status = machine.Run();
  outcome.console = machine.console.str();
  outcome.mode = machine.pc.vga().mode();
  outcome.modes_set = machine.sink.modes;
  outcome.star_screen = ShowsTheStarScreen(machine);
  outcome.untouched_screen = ShowsAnUntouchedScreen(machine);
  outcome.in_use = machine.pc.dos().free_store_in_use();
  return outcome;
}

bool IsFailureLine(const std::string& line) {
  const std::string kPattern = "Runtime error 203 at HHHH:HHHH.\r\n";
  if (line.size() != kPattern.size()) {
    return false;
  }
  for (std::size_t n = 0; n < line.size(); ++n) {
    const bool hex = (line[n] >= '0' && line[n] <= '9') || (line[n] >= 'A' && line[n] <= 'F');
    // H in the pattern stands for one uppercase hexadecimal digit and other characters must match
    // themselves, so 1A2B passes and 1a2b fails.
    if (kPattern[n] == 'H' ? !hex : line[n] != kPattern[n]) {
      return false;
    }
  }
  return true;
}

}  // namespace adcrawl::testing
