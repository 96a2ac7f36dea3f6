/*
 * Narrows the recording to the frames the exports need, feeds them through one pass of the program
 * and then commits the results. The order of the stages matters: the message is read and the
 * outputs are checked before an output is opened, and the exports all finish before PutInPlace
 * commits the first. A nonzero status or an exception leaves before that last stage.
 */
#include "hosts/capture/cli/capture_run.h"

#include <algorithm>
#include <cstdio>
#include <memory>
#include <optional>
#include <string>

#include "hosts/capture/cli/exports.h"
#include "hosts/capture/cli/progress_line.h"
#include "hosts/capture/cli/put_in_place.h"
#include "hosts/capture/output/output.h"
#include "hosts/common/message_source.h"

namespace adcrawl::capture {

int RunCapture(const CaptureOptions& options) {
  exporting::Recording recording = options.recording;
  if (options.message) {
    recording.own_message = hosts::ReadOwnMessage(*options.message, ThrowIfStopped);
  }
  const bool to_standard_output = CheckOutputs(PlannedOutputs(options), PlannedInputs(options));
  const std::vector<std::unique_ptr<exporting::FrameConsumer>> exports = OpenExports(options);
  // The run records from the first frame any export needs to the last; the
  // first recorded where any one frame will do for all.
  const exporting::FrameConsumer::Frames recorded{recording.first_frame, LastFrame(options)};
  std::optional<exporting::FrameConsumer::Frames> wanted_by_any;
  for (const auto& consumer : exports) {
    const exporting::FrameConsumer::Frames wanted = consumer->FramesNeeded(recorded);
    // A consumer that needs no frame answers with first above last, and must not stretch the
    // union. Ranges 300 to 300 and 779 to 900 join as 300 to 900, the gap included.
    if (wanted.first <= wanted.last) {
      wanted_by_any =
          wanted_by_any
              ? exporting::FrameConsumer::Frames{std::min(wanted_by_any->first, wanted.first),
                                                 std::max(wanted_by_any->last, wanted.last)}
              : wanted;
    }
  }
  const exporting::FrameConsumer::Frames needed =
      wanted_by_any.value_or(exporting::FrameConsumer::Frames{recorded.first, recorded.first});
  recording.first_frame = needed.first;
  // Both ends are inclusive: 300 to 900 is 601 frames, and a lone frame gives 1.
  recording.frame_count = needed.last - needed.first + 1;
  ProgressLine progress(recording.first_frame, exporting::RecordedFrames(recording),
                        ProgressLine::StandardError());
  std::vector<exporting::FrameConsumer*> consumers;
  consumers.reserve(exports.size() + 1);
  for (const auto& consumer : exports) {
    consumers.push_back(consumer.get());
  }
  // Added after the union is taken, so watching never widens the run.
  consumers.push_back(&progress);
  // A pipe into a video encoder carries the frames and nothing else.
  const int status =
      exporting::Record(recording, consumers, to_standard_output ? stderr : stdout, ThrowIfStopped);
  if (status != 0) {
    return status;
  }
  for (exporting::FrameConsumer* consumer : consumers) {
    consumer->Finish();
  }
  PutInPlace(consumers);
  return status;
}

}  // namespace adcrawl::capture
