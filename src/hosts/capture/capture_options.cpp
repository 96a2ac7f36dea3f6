/*
 * Turns the command-line words into a CaptureOptions, or throws UsageError with a message for the
 * user. ParseArguments looks each option up in a table of handlers, and the handler pulls its own
 * values from the one shared ArgumentReader, whose position ties options to their values. A single
 * value is checked as it is read; checks between options wait for the last word, since options may
 * come in any order. The help text is built separately, with two defaults filled in from
 * constants.
 */
#include "hosts/capture/capture_options.h"

#include <charconv>
#include <functional>
#include <map>
#include <set>

#include "hosts/capture/output_file.h"
#include "platform/pc.h"

namespace adcrawl::capture {
namespace {

// Keeps the sum of two frame numbers, at most 2,000,000,000,000, far below the 64-bit limit.
constexpr std::uint64_t kMostFrames = 1'000'000'000'000;
// Conventional memory: all a DOS program can be granted.
constexpr std::uint64_t kMostFreeStoreBytes = 640 * 1024;
constexpr std::uint64_t kLargestScale = 16;
// A GIF delay holds at most 655.35 s.
constexpr std::uint64_t kLargestGifStep = 45'000;
constexpr std::uint64_t kLargestIconSize = 1024;

// A forward-only cursor over the words. It holds a reference, so the vector must outlive it.
class ArgumentReader {
 public:
  explicit ArgumentReader(const std::vector<std::string>& arguments) : arguments_(arguments) {}

  bool Done() const { return next_ == arguments_.size(); }
  // Does not check for the end: call it only while Done() is false.
  const std::string& Next() { return arguments_[next_++]; }

  // Takes the next word whatever it looks like, so a lone "-" gets through as a file name.
  std::string Value(const std::string& option) {
    if (Done()) {
      throw UsageError(option + " needs a value");
    }
    return Next();
  }

  std::uint64_t Number(const std::string& option, std::uint64_t least, std::uint64_t most) {
    const std::string text = Value(option);
    std::uint64_t number = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), number);
    // The whole word must be digits: "12x" parses as 12 but stops early, and an empty word, a
    // minus sign or a number too big for 64 bits sets the error. All of these get the same message
    // as a number out of range.
    if (error != std::errc{} || end != text.data() + text.size() || number < least ||
        number > most) {
      throw UsageError(option + " takes a whole number from " + std::to_string(least) + " to " +
                       std::to_string(most) + ", not '" + text + "'");
    }
    return number;
  }

 private:
  const std::vector<std::string>& arguments_;
  std::size_t next_ = 0;
};

// Rules that involve more than one option; the first one broken is the one reported.
void CheckConsistency(const CaptureOptions& options) {
  const Recording& recording = options.recording;
  const std::uint64_t frames = RecordedFrames(recording);
  // Must come first: the range message below subtracts 1 from first_frame + frames, which relies
  // on at least one frame.
  if (frames == 0) {
    throw UsageError("--key-at ends the program before --skip lets recording start");
  }
  // The end is exclusive: with 100 frames skipped and 50 recorded, frames 100 to 149 are accepted
  // and 150 is refused.
  if (options.png_still && (options.png_still->crawl_frame < recording.first_frame ||
                            options.png_still->crawl_frame >= recording.first_frame + frames)) {
    throw UsageError("--png-frame " + std::to_string(options.png_still->crawl_frame) +
                     " is not among the frames recorded, " + std::to_string(recording.first_frame) +
                     " to " + std::to_string(recording.first_frame + frames - 1));
  }
  // Collects the paths seen so far. An empty path means the output was not asked for, and the
  // still's entry is null when there is no still, so both are passed over.
  std::set<std::string> named;
  for (const std::string* path :
       {&options.raw_path, &options.rgb_path, &options.palette_path, &options.gif_path,
        &options.png_folder, options.png_still ? &options.png_still->path : nullptr,
        &options.icon_path}) {
    if (path == nullptr || path->empty()) {
      continue;
    }
    // insert reports false for a path already present, so "--raw - --gif -" fails when it reaches
    // the second "-".
    if (!named.insert(*path).second) {
      throw UsageError(*path == kStandardOutputName
                           ? "only one output can go to standard output"
                           : "two outputs cannot both be written to " + *path);
    }
  }
  if (options.png_folder == kStandardOutputName) {
    throw UsageError("--png needs a folder, not standard output");
  }
}

}  // namespace

// A repeated option overwrites the earlier value: "--frames 5 --frames 9" records 9.
CaptureOptions ParseArguments(const std::vector<std::string>& arguments) {
  CaptureOptions options;
  Recording& recording = options.recording;
  ArgumentReader reader(arguments);
  // The handlers capture locals by reference, so the table must not outlive this call. Each
  // receives its option's name, used in error messages, and must read exactly the values that
  // option takes, or the loop below would treat a leftover value as an option.
  const std::map<std::string, std::function<void(const std::string&)>> kOptions = {
      {"--frames",
       [&](const std::string& o) { recording.frame_count = reader.Number(o, 1, kMostFrames); }},
      {"--skip",
       [&](const std::string& o) { recording.first_frame = reader.Number(o, 0, kMostFrames); }},
      {"--key-at",
       [&](const std::string& o) { recording.key_after_frame = reader.Number(o, 0, kMostFrames); }},
      {"--free-store",
       [&](const std::string& o) {
         recording.free_store_bytes = reader.Number(o, 0, kMostFreeStoreBytes);
       }},
      {"--raw", [&](const std::string& o) { options.raw_path = reader.Value(o); }},
      {"--rgb", [&](const std::string& o) { options.rgb_path = reader.Value(o); }},
      {"--palette", [&](const std::string& o) { options.palette_path = reader.Value(o); }},
      {"--png", [&](const std::string& o) { options.png_folder = reader.Value(o); }},
      {"--png-frame",
       [&](const std::string& o) {
         // Two values follow this option, so the number has to be read before the file name.
         const std::uint64_t frame = reader.Number(o, 0, kMostFrames);
         options.png_still = StillRequest{frame, reader.Value(o)};
       }},
      {"--gif", [&](const std::string& o) { options.gif_path = reader.Value(o); }},
      {"--gif-step",
       [&](const std::string& o) {
         options.gif_step = reader.Number(o, kMinimumGifStep, kLargestGifStep);
       }},
      {"--scale",
       [&](const std::string& o) {
         // The range check keeps the value at 16 or less, so the cast to int loses nothing.
         options.scale.scale = static_cast<int>(reader.Number(o, 1, kLargestScale));
       }},
      {"--aspect", [&](const std::string&) { options.scale.aspect = true; }},
      {"--icon", [&](const std::string& o) { options.icon_path = reader.Value(o); }},
      {"--icon-size",
       [&](const std::string& o) {
         options.icon_size = static_cast<int>(reader.Number(o, 1, kLargestIconSize));
       }},
      {"--help", [&](const std::string&) { options.request = Request::kHelp; }},
      {"--version", [&](const std::string&) { options.request = Request::kVersion; }},
  };
  while (!reader.Done()) {
    // Refers to the word inside the arguments vector, so it stays valid while the handler moves
    // the reader on.
    const std::string& option = reader.Next();
    const auto handler = kOptions.find(option);
    if (handler == kOptions.end()) {
      throw UsageError("unknown argument '" + option + "'");
    }
    handler->second(option);
  }
  // Help and version requests skip these checks, but the words after them are still parsed, so an
  // unknown one is refused even after --help.
  if (options.request == Request::kCapture) {
    CheckConsistency(options);
  }
  return options;
}

// Only the two @...@ markers are filled in from constants; the other defaults and limits are
// literal text and must be kept in step by hand.
std::string HelpText() {
  std::string text = R"(Usage: adcrawl-capture [OPTION]...
Runs the crawl headless on the simulated clock and writes what the screen showed.
Frame k is the picture shown after crawl frame k has been drawn; frame 0 is the
first the crawl draws. FILE may be - for standard output (one output at most).

  --frames N          record N frames (default 780, one cycle)
  --skip N            run N crawl frames before recording starts
  --key-at N          a key goes down after frame N: the program ends after it
  --free-store BYTES  free store the emulated DOS grants (default @FREE_STORE@)
  --raw FILE          the frames as palette indices, 64000 bytes each
  --rgb FILE          the frames as 24-bit RGB, 192000 bytes each
  --palette FILE      the palette, 768 bytes of red, green, blue, each 0..63
  --png DIR           one indexed PNG per frame, frame_NNNNNN.png
  --png-frame K FILE  crawl frame K as one indexed PNG
  --gif FILE          a looping animated GIF at the crawl's real speed
  --gif-step N        show every Nth frame in the GIF (default 2, at least 2)
  --scale N           enlarge PNG and GIF pictures N times (default 1)
  --aspect            stretch PNG and GIF pictures to the 4:3 of a VGA monitor
  --icon FILE         the program's icon as an RGBA PNG, a crop of a crawl frame
  --icon-size N       the icon's width and height in pixels (default @ICON_SIZE@)
  --help              show this help and exit
  --version           show the version and exit

Exit status: the program's own (0, or 203 when the free store is too small),
1 when an output cannot be written, 2 for bad arguments.
)";
  // Replaces the first occurrence only. The marker must be in the text, since replace throws
  // std::out_of_range when find returns npos.
  const auto fill = [&text](const std::string& marker, std::size_t value) {
    text.replace(text.find(marker), marker.size(), std::to_string(value));
  };
  fill("@FREE_STORE@", platform::kDefaultFreeStoreBytes);
  fill("@ICON_SIZE@", kDefaultIconSize);
  return text;
}

}  // namespace adcrawl::capture
