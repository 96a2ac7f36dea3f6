#include "hosts/capture/cli/put_in_place.h"

#include <string>

#include "hosts/capture/output/output.h"
#include "hosts/common/stop_signals.h"

namespace adcrawl::capture {

void PutInPlace(const std::vector<exporting::FrameConsumer*>& consumers) {
  const hosts::StopSignalsHeld held;
  ThrowIfStopped();
  // Renames within their folders, which keep what they replace until every
  // one is done: where one fails, those before it are taken back.
  std::size_t committed = 0;
  const auto take_back = [&] {
    std::size_t not_back = 0;
    while (committed > 0) {
      try {
        consumers[--committed]->Revert();
      } catch (const IoError&) {
        ++not_back;
      }
    }
    return not_back;
  };
  try {
    for (exporting::FrameConsumer* consumer : consumers) {
      consumer->Commit();
      ++committed;
    }
  } catch (const IoError& error) {
    const std::size_t not_back = take_back();
    if (not_back == 0) {
      throw;
    }
    throw IoError(std::string(error.what()) + "; " + std::to_string(not_back) +
                  " output(s) put in place before it could not be taken back");
  } catch (...) {
    // Out of memory, say: every path as it was all the same.
    take_back();
    throw;
  }
}

}  // namespace adcrawl::capture
