/*
 * Runs one capture and commits its outputs together. The exports and a progress line are all
 * consumers of the frames that Record produces; once it returns 0, every consumer is finished, and
 * the commits start only when all of them have finished. A nonzero status returns before either
 * step.
 */
#include "hosts/capture/capture_run.h"

#include <cstdio>
#include <memory>

#include "hosts/capture/exports.h"
#include "hosts/capture/output_checks.h"
#include "hosts/capture/progress_line.h"
#include "hosts/capture/stop_signals.h"

namespace adcrawl::capture {

int RunCapture(const CaptureOptions& options) {
  const bool to_standard_output = CheckOutputs(options);
  const std::vector<std::unique_ptr<FrameConsumer>> exports = OpenExports(options);
  ProgressLine progress(options.recording.first_frame, RecordedFrames(options.recording),
                        ProgressLine::StandardError());
  std::vector<FrameConsumer*> consumers;
  consumers.reserve(exports.size() + 1);
  for (const auto& consumer : exports) {
    consumers.push_back(consumer.get());
  }
  consumers.push_back(&progress);
  // A pipe into a video encoder carries the frames and nothing else.
  const int status = Record(options.recording, consumers, to_standard_output ? stderr : stdout);
  if (status != 0) {
    return status;
  }
  for (FrameConsumer* consumer : consumers) {
    consumer->Finish();
  }
  // Taken before the last stop check: in the other order a signal could arrive between the check
  // and the first commit.
  const StopSignalsHeld held;
  ThrowIfStopped();
  for (FrameConsumer* consumer : consumers) {
    consumer->Commit();
  }
  return status;
}

}  // namespace adcrawl::capture
