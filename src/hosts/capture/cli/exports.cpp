/*
 * Turns the output requests first into descriptions for the checks and then into open exports,
 * through the functions in each request's table row, so nothing here depends on a format.
 */
#include "hosts/capture/cli/exports.h"

#include "hosts/capture/cli/option_table.h"

namespace adcrawl::capture {

std::vector<PlannedOutput> PlannedOutputs(const CaptureOptions& options) {
  std::vector<PlannedOutput> planned;
  planned.reserve(options.outputs.size());
  for (const OutputRequest& output : options.outputs) {
    const OptionRow& row = *output.option;
    WillMake makes;
    if (IsFolderOutput(row)) {
      // Holds references, so the options and the table row must outlive the returned list. A file
      // output leaves makes empty.
      makes = [&options, &row](const std::string& name) { return row.extra.makes(options, name); };
    }
    planned.push_back({OptionName(row) + " " + output.path, output.path, makes});
  }
  return planned;
}

std::vector<PlannedInput> PlannedInputs(const CaptureOptions& options) {
  if (!options.message) {
    return {};
  }
  return {{"--message " + *options.message, *options.message}};
}

std::vector<std::unique_ptr<exporting::FrameConsumer>> OpenExports(const CaptureOptions& options) {
  std::vector<std::unique_ptr<exporting::FrameConsumer>> exports;
  exports.reserve(options.outputs.size());
  for (const OutputRequest& output : options.outputs) {
    // Should a later open throw, the vector destroys the exports already made.
    exports.push_back(output.option->extra.open(options, output.path));
  }
  return exports;
}

}  // namespace adcrawl::capture
