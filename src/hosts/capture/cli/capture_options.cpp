/*
 * Turns the command line's words into CaptureOptions, or throws UsageError with a message naming
 * what is wrong. The option reader calls back for each option it meets; the callback remembers the
 * table row and lets Read apply it at once, either as an output request or through the row's own
 * take function. Rules that concern several options together wait until reading has ended, so the
 * order of the arguments does not matter to them. They are skipped when the request is anything
 * but a run.
 */
#include "hosts/capture/cli/capture_options.h"

#include <algorithm>
#include <string_view>
#include <vector>

#include "hosts/capture/cli/option_table.h"
#include "hosts/capture/output/output.h"
#include "hosts/common/option_reader.h"

namespace adcrawl::capture {
namespace {

// The request keeps a pointer to the row, not a copy, so the table must outlive the options.
OutputRequest Output(const OptionRow& row, const std::string& path) {
  if (path.empty()) {
    throw UsageError(OptionName(row) +
                     (IsFolderOutput(row) ? " needs a folder name" : " needs a file name") +
                     ", not an empty one");
  }
  if (IsFolderOutput(row) && path == kStandardOutputName) {
    throw UsageError(OptionName(row) + " needs a folder, not standard output");
  }
  return {&row, path};
}

void Read(const OptionRow& row, std::uint64_t number, const std::string& value,
          CaptureOptions& options) {
  if (IsOutput(row)) {
    options.outputs.push_back(Output(row, value));
  } else {
    row.take(options, number, value);
  }
}

std::string OutputOptionNames() {
  std::string names;
  for (const OptionRow& row : CaptureOptionTable()) {
    if (IsOutput(row)) {
      names += (names.empty() ? "" : ", ") + OptionName(row);
    }
  }
  return names;
}

// "png still gif" as its words.
std::vector<std::string_view> Words(std::string_view text) {
  std::vector<std::string_view> words;
  for (std::size_t at = 0; at < text.size();) {
    // The last word has no space after it, so the end is clamped to the text's size and the next
    // start lies past it. For "png still gif" the ends are 3, 9 and 13, and the loop stops at 14.
    const std::size_t end = std::min(text.find(' ', at), text.size());
    words.push_back(text.substr(at, end - at));
    at = end + 1;
  }
  return words;
}

// A picture option needs one of the outputs it shapes.
void CheckShapedOutputs(const CaptureOptions& options, const std::vector<const OptionRow*>& given) {
  for (const OptionRow* row : given) {
    const std::vector<std::string_view> shaped = Words(row->extra.shapes);
    const bool any_given =
        std::any_of(options.outputs.begin(), options.outputs.end(), [&](const OutputRequest& out) {
          return std::find(shaped.begin(), shaped.end(), out.option->name) != shaped.end();
        });
    // A row with no shaped outputs depends on none and passes.
    if (shaped.empty() || any_given) {
      continue;
    }
    std::string names;
    for (std::size_t n = 0; n < shaped.size(); ++n) {
      // Three names read as "--png, --still or --gif".
      names += std::string(n == 0                   ? ""
                           : n + 1 == shaped.size() ? " or "
                                                    : ", ") +
               "--" + std::string(shaped[n]);
    }
    throw UsageError(OptionName(*row) + " shapes the pictures of " + names +
                     (shaped.size() == 1 ? ", which is not given" : ", and none is given"));
  }
}

void CheckConsistency(const CaptureOptions& options, const std::vector<const OptionRow*>& given) {
  const exporting::Recording& recording = options.recording;
  const std::uint64_t frames = exporting::RecordedFrames(recording);
  // Must come first: with no frames, LastFrame would fall one before the first frame, or wrap
  // round when that is 0.
  if (frames == 0) {
    throw UsageError("--key-at ends the program before --skip lets recording start");
  }
  if (options.outputs.empty()) {
    throw UsageError("nothing to write: give at least one of " + OutputOptionNames());
  }
  CheckShapedOutputs(options, given);
  const std::uint64_t still = StillFrame(options);
  // Can fail only for a frame given explicitly, since the default is the first one recorded.
  if (still < recording.first_frame || still > LastFrame(options)) {
    throw UsageError("--still-frame " + std::to_string(still) +
                     " is not among the frames recorded, " + std::to_string(recording.first_frame) +
                     " to " + std::to_string(LastFrame(options)));
  }
}

}  // namespace

std::uint64_t StillFrame(const CaptureOptions& options) {
  return options.still_frame.value_or(options.recording.first_frame);
}

std::uint64_t LastFrame(const CaptureOptions& options) {
  // Inclusive: 780 frames from frame 100 end at 879. Needs at least one recorded frame.
  return options.recording.first_frame + exporting::RecordedFrames(options.recording) - 1;
}

CaptureOptions ParseArguments(const std::vector<std::string>& arguments) {
  static const std::vector<hosts::OptionEntry> entries = hosts::Entries(CaptureOptionTable());
  CaptureOptions options;
  std::vector<const OptionRow*> given;
  const std::vector<std::string> words = hosts::ReadOptions(
      "adcrawl-capture", entries, arguments,
      [&options, &given](std::size_t index, std::uint64_t number, const std::string& value) {
        // The index counts rows in table order, as the entries were built from the same table.
        given.push_back(&CaptureOptionTable()[index]);
        Read(*given.back(), number, value, options);
        // As soon as they are reached, whatever follows.
        return options.request == Request::kRun;
      });
  if (options.request != Request::kRun) {
    return options;
  }
  if (!words.empty()) {
    throw UsageError("unexpected argument '" + words.front() + "'");
  }
  CheckConsistency(options, given);
  return options;
}

}  // namespace adcrawl::capture
