#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "hosts/capture/output/output.h"
#include "hosts/common/option_table.h"
#include "hosts/common/shared_options.h"
#include "hosts/export/frame_recorder.h"
#include "hosts/export/gif_timing.h"
#include "hosts/export/image_scaling.h"

namespace adcrawl::capture {

using hosts::Request;

inline constexpr std::uint64_t kDefaultFrames = 780;
inline constexpr int kDefaultIconSize = 48;

struct CaptureOptions;
struct ExportOpening;
// A row of adcrawl-capture's option table (option_table.h).
using OptionRow = hosts::OptionRow<CaptureOptions, ExportOpening>;

// An output option as it was given.
struct OutputRequest {
  const OptionRow* option = nullptr;  // its row in the option table
  std::string path;                   // never empty
  bool operator==(const OutputRequest&) const = default;
};

struct CaptureOptions {
  CaptureOptions() { recording.frame_count = kDefaultFrames; }

  Request request = Request::kRun;
  exporting::Recording recording;
  std::optional<std::string> message;        // a message file, "-" for standard input
  std::vector<OutputRequest> outputs;        // in argument order
  std::optional<std::uint64_t> still_frame;  // without it, the first frame recorded
  std::uint64_t gif_step = exporting::kMinimumGifStep;
  exporting::Enlargement enlargement;
  int icon_size = kDefaultIconSize;
};

// The crawl frame a still shows.
std::uint64_t StillFrame(const CaptureOptions& options);

// The last crawl frame recorded.
std::uint64_t LastFrame(const CaptureOptions& options);

// The arguments after the program name, read as GNU tools read theirs. Throws UsageError.
CaptureOptions ParseArguments(const std::vector<std::string>& arguments);

}  // namespace adcrawl::capture
