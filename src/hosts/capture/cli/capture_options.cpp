#include "hosts/capture/cli/capture_options.h"

#include <getopt.h>

#include <algorithm>
#include <charconv>

#include "hosts/capture/output/output_file.h"
#include "hosts/capture/raw_writer.h"
#include "platform/pc.h"

namespace adcrawl::capture {
namespace {

constexpr std::uint64_t kMostFrames = 1'000'000'000'000;
// Conventional memory: all a DOS program can be granted.
constexpr std::uint64_t kMostFreeStoreBytes = 640 * 1024;
constexpr std::uint64_t kLargestScale = 16;
// A GIF delay holds at most 655.35 s.
constexpr std::uint64_t kLargestGifStep = 45'000;
constexpr std::uint64_t kLargestIconSize = 1024;

// getopt_long's codes for the options without a short form; the outputs
// follow, one code per ExportKind.
enum OptionCode : int {
  kHelpCode = 'h',
  kVersionCode = 'V',
  kFramesCode = 256,
  kSkipCode,
  kKeyAtCode,
  kFreeStoreCode,
  kStillFrameCode,
  kGifStepCode,
  kScaleCode,
  kAspectCode,
  kIconSizeCode,
  kFirstOutputCode,
};

struct OutputOption {
  const char* name;
  ExportKind kind;
};

constexpr OutputOption kOutputOptions[] = {
    {"raw", ExportKind::kRaw},         {"rgb", ExportKind::kRgb},
    {"palette", ExportKind::kPalette}, {"png", ExportKind::kPngFolder},
    {"still", ExportKind::kPngStill},  {"gif", ExportKind::kGif},
    {"icon", ExportKind::kIcon},
};

const std::vector<option>& LongOptions() {
  static const std::vector<option> options = [] {
    std::vector<option> table = {
        {"frames", required_argument, nullptr, kFramesCode},
        {"skip", required_argument, nullptr, kSkipCode},
        {"key-at", required_argument, nullptr, kKeyAtCode},
        {"free-store", required_argument, nullptr, kFreeStoreCode},
        {"still-frame", required_argument, nullptr, kStillFrameCode},
        {"gif-step", required_argument, nullptr, kGifStepCode},
        {"scale", required_argument, nullptr, kScaleCode},
        {"aspect", no_argument, nullptr, kAspectCode},
        {"icon-size", required_argument, nullptr, kIconSizeCode},
        {"help", no_argument, nullptr, kHelpCode},
        {"version", no_argument, nullptr, kVersionCode},
    };
    for (const OutputOption& output : kOutputOptions) {
      table.push_back({output.name, required_argument, nullptr,
                       kFirstOutputCode + static_cast<int>(output.kind)});
    }
    table.push_back({nullptr, 0, nullptr, 0});
    return table;
  }();
  return options;
}

// "--frames" for kFramesCode; empty for a code that is no long option.
std::string OptionName(int code) {
  for (const option& entry : LongOptions()) {
    if (entry.name != nullptr && entry.val == code) {
      return std::string("--") + entry.name;
    }
  }
  return {};
}

std::uint64_t Number(int code, const std::string& text, std::uint64_t least, std::uint64_t most) {
  std::uint64_t number = 0;
  const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), number);
  if (error != std::errc{} || end != text.data() + text.size() || number < least || number > most) {
    throw UsageError(OptionName(code) + " takes a whole number from " + std::to_string(least) +
                     " to " + std::to_string(most) + ", not '" + text + "'");
  }
  return number;
}

OutputRequest Output(int code, const std::string& path) {
  const auto kind = static_cast<ExportKind>(code - kFirstOutputCode);
  if (path.empty()) {
    throw UsageError(OptionName(code) + (kind == ExportKind::kPngFolder ? " needs a folder name"
                                                                         : " needs a file name") +
                     ", not an empty one");
  }
  if (kind == ExportKind::kPngFolder && path == kStandardOutputName) {
    throw UsageError("--png needs a folder, not standard output");
  }
  return {kind, path};
}

// getopt_long's '?' and ':' as one line.
std::string Refusal(int result, char* const* argv) {
  const std::string word = argv[optind - 1];
  const std::string name = OptionName(optopt);
  if (result == ':') {
    return (name.empty() ? word : name) + " needs a value";
  }
  if (!name.empty() && word.rfind("--", 0) == 0) {
    return name + " takes no value";
  }
  if (optopt != 0) {
    return std::string("unknown option '-") + static_cast<char>(optopt) + "'";
  }
  const std::string typed = word.substr(2, word.find('=') - 2);
  std::string candidates;
  for (const option& entry : LongOptions()) {
    if (entry.name != nullptr && std::string(entry.name).rfind(typed, 0) == 0) {
      candidates += std::string(candidates.empty() ? "" : ", ") + "--" + entry.name;
    }
  }
  if (!typed.empty() && candidates.find(',') != std::string::npos) {
    return "option '--" + typed + "' is ambiguous: it could be " + candidates;
  }
  return "unknown option '" + word + "'";
}

void Read(int code, const std::string& value, CaptureOptions& options) {
  Recording& recording = options.recording;
  switch (code) {
    case kFramesCode:
      recording.frame_count = Number(code, value, 1, kMostFrames);
      return;
    case kSkipCode:
      recording.first_frame = Number(code, value, 0, kMostFrames);
      return;
    case kKeyAtCode:
      recording.key_after_frame = Number(code, value, 0, kMostFrames);
      return;
    case kFreeStoreCode:
      recording.free_store_bytes = Number(code, value, 0, kMostFreeStoreBytes);
      return;
    case kStillFrameCode:
      options.still_frame = Number(code, value, 0, kMostFrames);
      return;
    case kGifStepCode:
      options.gif_step = Number(code, value, kMinimumGifStep, kLargestGifStep);
      return;
    case kScaleCode:
      options.enlargement.scale = static_cast<int>(Number(code, value, 1, kLargestScale));
      return;
    case kAspectCode:
      options.enlargement.aspect = true;
      return;
    case kIconSizeCode:
      options.icon_size = static_cast<int>(Number(code, value, 1, kLargestIconSize));
      return;
    case kHelpCode:
      options.request = Request::kHelp;
      return;
    case kVersionCode:
      options.request = Request::kVersion;
      return;
    default:
      options.outputs.push_back(Output(code, value));
  }
}

void CheckConsistency(const CaptureOptions& options) {
  const Recording& recording = options.recording;
  const std::uint64_t frames = RecordedFrames(recording);
  if (frames == 0) {
    throw UsageError("--key-at ends the program before --skip lets recording start");
  }
  const bool has_still =
      std::any_of(options.outputs.begin(), options.outputs.end(),
                  [](const OutputRequest& output) { return output.kind == ExportKind::kPngStill; });
  if (options.still_frame && !has_still) {
    throw UsageError("--still-frame chooses the frame of --still, which is not given");
  }
  const std::uint64_t still = StillFrame(options);
  if (still < recording.first_frame || still >= recording.first_frame + frames) {
    throw UsageError("--still-frame " + std::to_string(still) +
                     " is not among the frames recorded, " + std::to_string(recording.first_frame) +
                     " to " + std::to_string(recording.first_frame + frames - 1));
  }
  if (options.outputs.empty()) {
    throw UsageError(
        "nothing to write: give at least one of --raw, --rgb, --palette, --png, --still, --gif, "
        "--icon");
  }
}

}  // namespace

std::string OptionNameOf(ExportKind kind) {
  return OptionName(kFirstOutputCode + static_cast<int>(kind));
}

std::uint64_t StillFrame(const CaptureOptions& options) {
  return options.still_frame.value_or(options.recording.first_frame);
}

CaptureOptions ParseArguments(const std::vector<std::string>& arguments) {
  std::vector<std::string> words = {"adcrawl-capture"};
  words.insert(words.end(), arguments.begin(), arguments.end());
  std::vector<char*> argv;
  argv.reserve(words.size() + 1);
  for (std::string& word : words) {
    argv.push_back(word.data());
  }
  argv.push_back(nullptr);
  const int argc = static_cast<int>(words.size());

  CaptureOptions options;
  // A fresh scan each time, with the messages our own.
  optind = 0;
  opterr = 0;
  for (;;) {
    const int code = getopt_long(argc, argv.data(), ":hV", LongOptions().data(), nullptr);
    if (code == -1) {
      break;
    }
    if (code == '?' || code == ':') {
      throw UsageError(Refusal(code, argv.data()));
    }
    Read(code, optarg != nullptr ? optarg : "", options);
    // As soon as they are reached, whatever follows.
    if (options.request != Request::kCapture) {
      return options;
    }
  }
  if (optind < argc) {
    throw UsageError(std::string("unexpected argument '") + argv[optind] + "'");
  }
  if (options.request == Request::kCapture) {
    CheckConsistency(options);
  }
  return options;
}

std::string HelpText() {
  const auto n = [](auto number) { return std::to_string(number); };
  const CaptureOptions defaults;
  return "Usage: adcrawl-capture [OPTION]... OUTPUT...\n"
         "Runs the crawl headless on a simulated clock and writes what the screen showed.\n"
         "Frame k is the picture shown after crawl frame k has been drawn; frame 0 is the\n"
         "first the crawl draws. A value follows its option as the next argument or after\n"
         "'=' (--frames=5); '--' ends the options.\n"
         "\n"
         "Recording:\n"
         "  --frames=N          record N frames (default " +
         n(defaults.recording.frame_count) +
         ", one cycle)\n"
         "  --skip=N            run N crawl frames before recording starts (default " +
         n(defaults.recording.first_frame) +
         ")\n"
         "  --key-at=N          a key goes down after frame N: the program ends after it\n"
         "  --free-store=BYTES  free store the emulated DOS grants (default " +
         n(defaults.recording.free_store_bytes) +
         ")\n"
         "\n"
         "Outputs, at least one; each may be given more than once:\n"
         "  --raw=FILE          the frames as palette indices, " +
         n(platform::kVisibleBytes) +
         " bytes each\n"
         "  --rgb=FILE          the frames as 24-bit RGB, " +
         n(kRgbFrameBytes) +
         " bytes each\n"
         "  --palette=FILE      the palette, " +
         n(platform::Palette{}.size()) +
         " bytes of red, green, blue, each 0..63\n"
         "  --png=DIR           one indexed PNG per frame, DIR/frame_NNNNNN.png\n"
         "  --still=FILE        one frame as an indexed PNG\n"
         "  --gif=FILE          a looping animated GIF at the crawl's real speed\n"
         "  --icon=FILE         the program's icon as an RGBA PNG, a crop of a crawl frame\n"
         "\n"
         "Pictures:\n"
         "  --still-frame=K     the crawl frame --still shows (default the first recorded)\n"
         "  --gif-step=N        show every Nth frame in the GIF (default " +
         n(defaults.gif_step) + ", at least " + n(kMinimumGifStep) +
         ")\n"
         "  --scale=N           enlarge PNG and GIF pictures N times (default " +
         n(defaults.enlargement.scale) +
         ")\n"
         "  --aspect            stretch PNG and GIF pictures to the 4:3 of a VGA monitor\n"
         "  --icon-size=N       the icon's width and height in pixels (default " +
         n(defaults.icon_size) +
         ")\n"
         "\n"
         "  -h, --help          show this help and exit\n"
         "  -V, --version       show the version and exit\n"
         "\n"
         "FILE may be - for standard output, one output at most; it must be open when\n"
         "the tool starts. No output may be a terminal, by any name. While an output\n"
         "goes to standard output, the program's own failure line goes to standard\n"
         "error instead.\n"
         "\n"
         "An existing device, FIFO, socket or descriptor (/dev/stdout, /dev/fd/N) is\n"
         "written in place and never replaced. Any other FILE is written to a hidden\n"
         "temporary in its folder and takes the place of what was at its name, a\n"
         "symbolic link included, only once the whole run has succeeded. A regular\n"
         "file replaced keeps its owner and group where allowed, and its mode; its\n"
         "set-user-ID and set-group-ID bits only when both were kept. DIR is made if\n"
         "missing and gets its frames the same way, all at that moment. A failed or\n"
         "interrupted run leaves every path as it was and no temporary behind.\n"
         "\n"
         "Exit status: the program's own (0, or 203 when the free store is too small),\n"
         "1 when an output cannot be written, 2 for bad arguments. SIGINT, SIGTERM and\n"
         "SIGHUP end the tool as they do by default (status 130, 143, 129), SIGQUIT and\n"
         "SIGXFSZ with status 131 and 153, and a reader that closes standard output as\n"
         "SIGPIPE does (141), or with status 1 when SIGPIPE was ignored at the start.\n"
         "Other signals that end a program (SIGKILL, SIGUSR1, SIGALRM ...) may leave a\n"
         "hidden .adcrawl-capture-* temporary beside an output.\n";
}

}  // namespace adcrawl::capture
