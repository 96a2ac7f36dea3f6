#pragma once

#include <cstdint>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

#include "hosts/capture/frame_recorder.h"
#include "hosts/capture/gif_timing.h"
#include "hosts/capture/image_scaling.h"

namespace adcrawl::capture {

// Arguments the tool cannot act on; main reports them on one line and exits with 2.
struct UsageError : std::invalid_argument {
  using std::invalid_argument::invalid_argument;
};

enum class Request { kCapture, kHelp, kVersion };

inline constexpr std::uint64_t kDefaultFrames = 780;
inline constexpr int kDefaultIconSize = 48;

enum class ExportKind { kRaw, kRgb, kPalette, kPngFolder, kPngStill, kGif, kIcon };

struct OutputRequest {
  ExportKind kind = ExportKind::kRaw;
  std::string path;  // never empty; a folder for kPngFolder
  bool operator==(const OutputRequest&) const = default;
};

struct CaptureOptions {
  CaptureOptions() { recording.frame_count = kDefaultFrames; }

  Request request = Request::kCapture;
  Recording recording;
  std::vector<OutputRequest> outputs;        // in argument order
  std::optional<std::uint64_t> still_frame;  // without it, the first frame recorded
  std::uint64_t gif_step = kMinimumGifStep;
  Enlargement enlargement;
  int icon_size = kDefaultIconSize;
};

// The crawl frame a still shows.
std::uint64_t StillFrame(const CaptureOptions& options);

// The arguments after the program name, read as GNU tools read theirs. Throws UsageError.
CaptureOptions ParseArguments(const std::vector<std::string>& arguments);

std::string HelpText();

}  // namespace adcrawl::capture
