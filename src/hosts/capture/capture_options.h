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

struct StillRequest {
  std::uint64_t crawl_frame = 0;
  std::string path;
};

struct CaptureOptions {
  CaptureOptions() { recording.frame_count = kDefaultFrames; }

  Request request = Request::kCapture;
  Recording recording;
  std::string raw_path;  // empty: not written
  std::string rgb_path;
  std::string palette_path;
  std::string png_folder;
  std::optional<StillRequest> png_still;
  std::string gif_path;
  std::uint64_t gif_step = kMinimumGifStep;
  Enlargement scale;
  std::string icon_path;
  int icon_size = kDefaultIconSize;
};

// The arguments after the program name. Throws UsageError.
CaptureOptions ParseArguments(const std::vector<std::string>& arguments);

std::string HelpText();

}  // namespace adcrawl::capture
