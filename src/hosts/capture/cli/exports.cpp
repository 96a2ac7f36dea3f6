/*
 * Makes the FrameConsumer for each requested output, handing it the path and whatever frame
 * numbers, timing, enlargement or size its format needs. The requests are opened one after another
 * in argument order, and the caller owns the result.
 */
#include "hosts/capture/cli/exports.h"

#include "hosts/capture/gif_writer.h"
#include "hosts/capture/icon_writer.h"
#include "hosts/capture/palette_writer.h"
#include "hosts/capture/png_writers.h"
#include "hosts/capture/raw_writer.h"

namespace adcrawl::capture {
namespace {

// Every ExportKind has its case, so the null after the switch is reached only by a value outside
// the enumeration.
std::unique_ptr<FrameConsumer> OpenExport(const CaptureOptions& options,
                                          const OutputRequest& output) {
  const Recording& recording = options.recording;
  const std::uint64_t frames = RecordedFrames(recording);
  switch (output.kind) {
    case ExportKind::kRaw:
      return std::make_unique<RawWriter>(output.path);
    case ExportKind::kRgb:
      return std::make_unique<RgbWriter>(output.path);
    case ExportKind::kPalette:
      return std::make_unique<PaletteWriter>(output.path);
    case ExportKind::kPngFolder:
      // Both frame numbers are included: first frame 100 with 50 frames gives 100 to 149. The
      // count must not be 0 here, or the last frame would fall before the first; ParseArguments
      // refuses such options.
      return std::make_unique<PngSequenceWriter>(output.path, recording.first_frame,
                                                 recording.first_frame + frames - 1,
                                                 options.enlargement);
    case ExportKind::kPngStill:
      return std::make_unique<PngStillWriter>(output.path, StillFrame(options),
                                              options.enlargement);
    case ExportKind::kGif:
      return std::make_unique<GifWriter>(output.path, recording.first_frame,
                                         GifTiming(frames, options.gif_step), options.enlargement);
    case ExportKind::kIcon:
      return std::make_unique<IconWriter>(output.path, options.icon_size);
  }
  return nullptr;
}

}  // namespace

// When one output throws, the vector destroys the consumers made before it, so the caller gets all
// of them or none.
std::vector<std::unique_ptr<FrameConsumer>> OpenExports(const CaptureOptions& options) {
  std::vector<std::unique_ptr<FrameConsumer>> exports;
  exports.reserve(options.outputs.size());
  for (const OutputRequest& output : options.outputs) {
    exports.push_back(OpenExport(options, output));
  }
  return exports;
}

}  // namespace adcrawl::capture
