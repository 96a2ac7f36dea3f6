/*
 * Turns the options into a list of open frame consumers, in a fixed order that does not depend on
 * the command line. An empty path or unset still means that the export was not asked for.
 */
#include "hosts/capture/exports.h"

#include "hosts/capture/gif_writer.h"
#include "hosts/capture/icon_writer.h"
#include "hosts/capture/palette_writer.h"
#include "hosts/capture/png_writers.h"
#include "hosts/capture/progress_line.h"
#include "hosts/capture/raw_writer.h"

namespace adcrawl::capture {

// The list owns the consumers. Should a constructor throw, those already made are destroyed as the
// vector unwinds, and the caller receives none.
std::vector<std::unique_ptr<FrameConsumer>> OpenExports(const CaptureOptions& options) {
  const Recording& recording = options.recording;
  const std::uint64_t frames = RecordedFrames(recording);
  std::vector<std::unique_ptr<FrameConsumer>> exports;
  if (!options.raw_path.empty()) {
    exports.push_back(std::make_unique<RawWriter>(options.raw_path));
  }
  if (!options.rgb_path.empty()) {
    exports.push_back(std::make_unique<RgbWriter>(options.rgb_path));
  }
  if (!options.palette_path.empty()) {
    exports.push_back(std::make_unique<PaletteWriter>(options.palette_path));
  }
  if (!options.png_folder.empty()) {
    // Passes the number of the last frame, not the count: a first frame of 10 and 5 frames give
    // 14.
    exports.push_back(std::make_unique<PngSequenceWriter>(
        options.png_folder, recording.first_frame + frames - 1, options.scale));
  }
  if (options.png_still) {
    exports.push_back(std::make_unique<PngStillWriter>(
        options.png_still->path, options.png_still->crawl_frame, options.scale));
  }
  if (!options.gif_path.empty()) {
    exports.push_back(std::make_unique<GifWriter>(options.gif_path, recording.first_frame,
                                                  GifTiming(frames, options.gif_step),
                                                  options.scale));
  }
  if (!options.icon_path.empty()) {
    exports.push_back(std::make_unique<IconWriter>(options.icon_path, options.icon_size));
  }
  // Added whatever the options say, since it shows nothing without a terminal. Being last, it is
  // also finished after the real exports.
  exports.push_back(
      std::make_unique<ProgressLine>(recording.first_frame, frames, ProgressLine::StandardError()));
  return exports;
}

}  // namespace adcrawl::capture
