#include "hosts/capture/cli/put_in_place.h"

#include <string>

#include "hosts/capture/output/output.h"

namespace adcrawl::capture {

void PutInPlace(const std::vector<FrameConsumer*>& consumers) {
  const StopSignalsHeld held;
  ThrowIfStopped();
  // Renames within their folders, which fail hardly ever; one that does cannot
  // take back those before it.
  std::size_t committed = 0;
  try {
    for (FrameConsumer* consumer : consumers) {
      consumer->Commit();
      ++committed;
    }
  } catch (const IoError& error) {
    if (committed == 0) {
      throw;
    }
    throw IoError(std::string(error.what()) + "; the " + std::to_string(committed) +
                  " output(s) before it were already put in place");
  }
}

}  // namespace adcrawl::capture
