/*
 * Defines the command line as data: each row pairs an option's name, texts and limits with small
 * functions that store its value or open its export. Options with a value write it into
 * CaptureOptions through take, while output options carry open, which runs only after the whole
 * command line is read. That delay lets an export use settings that came after it in the
 * arguments. The functions keep no state of their own; what they need comes in through the options
 * object and the path.
 */
#include "hosts/capture/cli/option_table.h"

#include "hosts/capture/gif_writer.h"
#include "hosts/capture/icon_writer.h"
#include "hosts/capture/palette_writer.h"
#include "hosts/capture/png_writers.h"
#include "hosts/capture/raw_writer.h"
#include "hosts/export/rgb_encoder.h"
#include "platform/pc.h"

namespace adcrawl::capture {
namespace {

// Bounds both --skip and --frames, so their sum stays at or below 2,000,000,000,000 and frame
// arithmetic cannot overflow 64 bits.
constexpr std::uint64_t kMostFrames = 1'000'000'000'000;
// The last frame --skip and --frames can reach together.
constexpr std::uint64_t kLastRecordableFrame = 2 * kMostFrames - 1;
// Conventional memory: all a DOS program can be granted.
constexpr std::uint64_t kMostFreeStoreBytes = 640 * 1024;
// Scaling multiplies both sides, so 16 turns the 64000 pixels of a frame into 16,384,000 before
// any aspect stretch. The limit also keeps the cast to int in the row's take lossless.
constexpr std::uint64_t kLargestScale = 16;
// A GIF delay holds at most 655.35 s.
constexpr std::uint64_t kLargestGifStep = 45'000;
// At this size an RGBA icon takes 1024 x 1024 x 4 bytes, 4 MiB before compression.
constexpr std::uint64_t kLargestIconSize = 1024;

// The sizes the rows below name.
static_assert(platform::kVisibleBytes == 64000 && exporting::kRgbFrameBytes == 192000 &&
              platform::Palette{}.size() == 768);

using Options = CaptureOptions;
using Shown = std::optional<std::uint64_t>;
using V = ValueCompletion;
using Export = std::unique_ptr<exporting::FrameConsumer>;

// An export that needs nothing but its path.
template <class Writer>
Export OpenAtPath(const Options& /*options*/, const std::string& path) {
  // Each instantiation is a plain function with the signature of ExportOpening::open, so a row can
  // hold its address. The options go unused but must stay in the parameter list for that.
  return std::make_unique<Writer>(path);
}

// Columns left out keep their defaults, and the defaults carry meaning: without open a row is no
// output, and without makes an output is a file rather than a folder. The initializers must follow
// the order in which the members are declared. The lambdas capture nothing, which lets them
// convert to function pointers in a constexpr table. shown_default reads an options object instead
// of repeating a number, so the 780 of --frames comes from the CaptureOptions constructor.
// --still-frame has only a note, as its default depends on --skip.
constexpr OptionRow kRows[] = {
    {.name = "frames",
     .argument = "N",
     .group = &kRecording,
     .summary = "record N frames",
     .least = 1,
     .most = kMostFrames,
     .shown_default = [](const Options& o) -> Shown { return o.recording.frame_count; },
     .default_note = "one cycle",
     .take = [](Options& o, std::uint64_t n, const std::string&) { o.recording.frame_count = n; }},
    {.name = "skip",
     .argument = "N",
     .group = &kRecording,
     .summary = "run N crawl frames before recording starts",
     .least = 0,
     .most = kMostFrames,
     .shown_default = [](const Options& o) -> Shown { return o.recording.first_frame; },
     .take = [](Options& o, std::uint64_t n, const std::string&) { o.recording.first_frame = n; }},
    {.name = "key-at",
     .argument = "N",
     .group = &kRecording,
     .summary = "a key goes down after frame N: the program ends after it",
     .least = 0,
     .most = kMostFrames,
     .take = [](Options& o, std::uint64_t n,
                const std::string&) { o.recording.key_after_frame = n; }},
    {.name = "free-store",
     .argument = "BYTES",
     .group = &kRecording,
     .summary = "free store the emulated DOS grants",
     .details = "Too little shows the program's own failure line and ends it with status 203.",
     .least = 0,
     .most = kMostFreeStoreBytes,
     .shown_default = [](const Options& o) -> Shown { return o.recording.free_store_bytes; },
     .take = [](Options& o, std::uint64_t n,
                const std::string&) { o.recording.free_store_bytes = n; }},
    hosts::MessageOption<Options, ExportOpening>(&kRecording),
    {.name = "raw",
     .argument = "FILE",
     .group = &kOutputs,
     .summary = "the frames as palette indices, 64000 bytes each",
     .completion = V::kFiles,
     .extra = {.open = OpenAtPath<RawWriter>}},
    {.name = "rgb",
     .argument = "FILE",
     .group = &kOutputs,
     .summary = "the frames as 24-bit RGB, 192000 bytes each",
     .details = "They carry no header.",
     .completion = V::kFiles,
     .extra = {.open = OpenAtPath<RgbWriter>}},
    {.name = "palette",
     .argument = "FILE",
     .group = &kOutputs,
     .summary = "the palette, 768 bytes of red, green, blue, each 0..63",
     .completion = V::kFiles,
     .extra = {.open = OpenAtPath<PaletteWriter>}},
    {.name = "png",
     .argument = "DIR",
     .group = &kOutputs,
     .summary = "one indexed PNG per frame, DIR/frame_NNNNNN.png",
     .details = "The frames are numbered by crawl frame, each with as many digits as the "
                "last one recorded, at least six.",
     .completion = V::kFolders,
     .extra = {.open = [](const Options& o, const std::string& path) -> Export {
                 // Takes the range as given on the command line, not the narrowed one, which
                 // RunCapture keeps in its own copy. The last frame sets the digits: 1558 still
                 // gets six, 1000000 gets seven.
                 return std::make_unique<PngSequenceWriter>(path, o.recording.first_frame,
                                                            LastFrame(o), o.enlargement);
               },
               .makes =
                   [](const Options& o, const std::string& name) {
                     // Must use the same first and last frame as open above, or the checks would
                     // judge other names than the writer makes. With --skip=779 --frames=780 both
                     // get 779 and 1558.
                     return PngSequenceWriter::NamesFrame(name, o.recording.first_frame,
                                                          LastFrame(o));
                   }}},
    {.name = "still",
     .argument = "FILE",
     .group = &kOutputs,
     .summary = "one frame as an indexed PNG",
     .details = "It shows the frame --still-frame names, else the first recorded.",
     .completion = V::kPngFiles,
     .extra = {.open = [](const Options& o, const std::string& path) -> Export {
       // Resolved here, with all the options read, so --still-frame and --skip count wherever they
       // stand. With --skip=779 and no --still-frame this is frame 779.
       return std::make_unique<PngStillWriter>(path, StillFrame(o), o.enlargement);
     }}},
    {.name = "gif",
     .argument = "FILE",
     .group = &kOutputs,
     .summary = "a looping animated GIF at the crawl's real speed",
     .completion = V::kFiles,
     .extra = {.open = [](const Options& o, const std::string& path) -> Export {
       // The timing is fixed before the first frame arrives, from the number of frames and the
       // step: 780 frames at a step of 10 make 78 pictures.
       return std::make_unique<GifWriter>(
           path, o.recording.first_frame,
           exporting::GifTiming(exporting::RecordedFrames(o.recording), o.gif_step), o.enlargement);
     }}},
    {.name = "icon",
     .argument = "FILE",
     .group = &kOutputs,
     .summary = "the program's icon as an RGBA PNG, a crop of a crawl frame",
     .details = "It is enlarged with sharp pixels, and drawn from a run of its own, whatever "
                "the other options record.",
     .completion = V::kPngFiles,
     .extra = {.open = [](const Options& o, const std::string& path) -> Export {
       // Neither the recording nor the enlargement is passed on, so --skip, --frames, --scale and
       // --aspect leave the icon alone.
       return std::make_unique<IconWriter>(path, o.icon_size);
     }}},
    {.name = "still-frame",
     .argument = "K",
     .group = &kPictures,
     .summary = "the crawl frame --still shows",
     .least = 0,
     .most = kLastRecordableFrame,
     .default_note = "the first recorded",
     .take = [](Options& o, std::uint64_t n, const std::string&) { o.still_frame = n; },
     .extra = {.shapes = "still"}},
    {.name = "gif-step",
     .argument = "N",
     .group = &kPictures,
     .summary = "show every Nth frame in the GIF",
     .least = exporting::kMinimumGifStep,
     .most = kLargestGifStep,
     .shown_default = [](const Options& o) -> Shown { return o.gif_step; },
     .take = [](Options& o, std::uint64_t n, const std::string&) { o.gif_step = n; },
     .extra = {.shapes = "gif"}},
    {.name = "scale",
     .argument = "N",
     .group = &kPictures,
     .summary = "enlarge PNG and GIF pictures N times",
     .details = "Their pixels stay sharp.",
     .least = 1,
     .most = kLargestScale,
     .shown_default = [](const Options& o) -> Shown { return o.enlargement.scale; },
     .take = [](Options& o, std::uint64_t n,
                const std::string&) { o.enlargement.scale = static_cast<int>(n); },
     .extra = {.shapes = "png still gif"}},
    {.name = "aspect",
     .group = &kPictures,
     .summary = "stretch PNG and GIF pictures to the 4:3 of a VGA monitor",
     .details = "Without it, the pHYs chunk of a PNG tells viewers that its pixels are 5 wide "
                "and 6 tall.",
     .take = [](Options& o, std::uint64_t, const std::string&) { o.enlargement.aspect = true; },
     .extra = {.shapes = "png still gif"}},
    {.name = "icon-size",
     .argument = "N",
     .group = &kPictures,
     .summary = "the icon's width and height in pixels",
     .least = 1,
     .most = kLargestIconSize,
     .shown_default = [](const Options& o) -> Shown { return o.icon_size; },
     .completion = V::kWords,
     .completion_words = "16 32 48 64 128 256",
     .take = [](Options& o, std::uint64_t n,
                const std::string&) { o.icon_size = static_cast<int>(n); },
     .extra = {.shapes = "icon"}},
    hosts::RequestOption<hosts::Request::kPrintMessage, Options, ExportOpening>(&kOthers),
    hosts::RequestOption<hosts::Request::kHelp, Options, ExportOpening>(&kOthers),
    hosts::RequestOption<hosts::Request::kVersion, Options, ExportOpening>(&kOthers),
};

}  // namespace

// The rows have static storage, so the pointers that OutputRequest keeps to them stay valid until
// the program ends.
std::span<const OptionRow> CaptureOptionTable() { return kRows; }

}  // namespace adcrawl::capture
