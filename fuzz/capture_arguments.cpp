// The capture tool's argument parser on any words. Input: the arguments, each
// ended by a NUL byte (a last one without it counts too).
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

#include "hosts/capture/cli/capture_options.h"
#include "hosts/capture/cli/option_table.h"
#include "hosts/capture/output/output.h"

namespace adcrawl::fuzzing {
namespace {

std::vector<std::string> Words(const std::uint8_t* data, std::size_t size) {
  std::vector<std::string> words(1);
  for (std::size_t n = 0; n < size; ++n) {
    if (data[n] == 0) {
      words.emplace_back();
    } else {
      words.back() += static_cast<char>(data[n]);
    }
  }
  if (words.back().empty()) {
    words.pop_back();
  }
  return words;
}

// What the tool relies on once parsing has succeeded.
void CheckAccepted(const capture::CaptureOptions& options) {
  if (options.request != capture::Request::kRun) {
    return;
  }
  const exporting::Recording& recording = options.recording;
  const std::uint64_t frames = exporting::RecordedFrames(recording);
  const std::uint64_t still = capture::StillFrame(options);
  bool outputs_named = !options.outputs.empty();
  for (const capture::OutputRequest& output : options.outputs) {
    outputs_named =
        outputs_named && capture::IsOutput(*output.option) && !output.path.empty() &&
        (!capture::IsFolderOutput(*output.option) || output.path != capture::kStandardOutputName);
  }
  if (frames == 0 || still < recording.first_frame || still >= recording.first_frame + frames ||
      options.gif_step < exporting::kMinimumGifStep || options.enlargement.scale < 1 ||
      options.icon_size < 1 || !outputs_named) {
    std::abort();
  }
}

}  // namespace
}  // namespace adcrawl::fuzzing

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  try {
    adcrawl::fuzzing::CheckAccepted(
        adcrawl::capture::ParseArguments(adcrawl::fuzzing::Words(data, size)));
  } catch (const adcrawl::capture::UsageError&) {
    // Refused with a message: what bad arguments should get.
  }
  return 0;
}
