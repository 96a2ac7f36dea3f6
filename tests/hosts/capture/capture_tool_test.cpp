/*
 * Runs the capture tool with real command lines and checks its exit status, its two output streams
 * and the files it leaves. The expected pictures come from FirstCycle, which runs the program
 * inside the test process, so the tool's frames are compared with an independent run of the same
 * machine. RawFrames and SplitFrames turn the tool's raw output back into single frames; the PNG
 * and GIF tests decode the files and compare colours. The later tests cover refusals, unusual
 * standard outputs and path limits. Each test makes its own scratch folder, so the tests share
 * only the cached first cycle.
 */
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <set>
#include <thread>

#include "hosts/export/crawl_icon.h"
#include "hosts/export/gif_timing.h"
#include "hosts/export/image_scaling.h"
#include "platform/colour_levels.h"
#include "support/free_store_run.h"
#include "support/image_decoders.h"
#include "support/test_pc.h"
#include "support/tool_runner.h"

namespace adcrawl::capture {
namespace {

using adcrawl::testing::IsFailureLine;
using exporting::testing::Bytes;
using exporting::testing::ReadFile;
using testing::RunTool;
using testing::ScratchFolder;
using testing::ToolRun;

// A raw frame is one byte per visible pixel, 320 x 200 = 64,000 bytes, with no header, so a file's
// size alone gives its frame count.
constexpr std::size_t kFrameBytes = platform::kVisibleBytes;

// What the screen shows in frames 0..778, the first cycle, run in this process.
struct Shown {
  std::vector<Bytes> frames;
  platform::Palette palette{};
};

// The run happens once, on first use, and later callers get the same object. The palette is
// overwritten at each frame, so the one kept is that of the last frame.
const Shown& FirstCycle() {
  static const Shown shown = [] {
    Shown result;
    adcrawl::testing::TestPc machine;
    machine.RunFrames(778, [&](std::uint64_t, platform::ScreenPixels screen) {
      result.frames.emplace_back(screen.begin(), screen.end());
      result.palette = machine.pc.vga().palette();
    });
    return result;
  }();
  return shown;
}

// The size check does not stop the function; a partial frame at the end fails the test and is then
// left out of the result. The loop compares the distance left, so the iterator never moves past
// the end.
std::vector<Bytes> SplitFrames(const Bytes& raw) {
  EXPECT_EQ(raw.size() % kFrameBytes, 0U);
  std::vector<Bytes> frames;
  for (auto at = raw.begin(); raw.end() - at >= static_cast<std::ptrdiff_t>(kFrameBytes);
       at += static_cast<std::ptrdiff_t>(kFrameBytes)) {
    frames.emplace_back(at, at + static_cast<std::ptrdiff_t>(kFrameBytes));
  }
  return frames;
}

// A run that went well: the status, and nothing on stdout or stderr.
void ExpectQuietSuccess(const ToolRun& run) {
  EXPECT_EQ(run.status, 0) << run.err;
  EXPECT_EQ(run.out, "");
  EXPECT_EQ(run.err, "");
}

// Adds --raw to the given arguments and reads the file back. The tool must succeed in silence, so
// this does not serve runs that end in a failure or write to standard output.
std::vector<Bytes> RawFrames(const std::vector<std::string>& arguments) {
  const ScratchFolder folder;
  std::vector<std::string> with_raw = arguments;
  with_raw.insert(with_raw.end(), {"--raw", folder.Path("frames.raw")});
  ExpectQuietSuccess(RunTool(with_raw));
  return SplitFrames(ReadFile(folder.Path("frames.raw")));
}

TEST(CaptureToolTest, HelpAndVersion) {
  const ToolRun help = RunTool({"--help"});
  EXPECT_EQ(help.status, 0);
  // rfind with position 0 can match only at the start, which makes this a test for a prefix.
  EXPECT_EQ(help.out.rfind("Usage: adcrawl-capture", 0), 0U);
  EXPECT_EQ(help.err, "");
  const ToolRun version = RunTool({"--version"});
  EXPECT_EQ(version.status, 0);
  EXPECT_EQ(version.out, "adcrawl-capture " ADCRAWL_VERSION "\n");
  EXPECT_EQ(version.err, "");
}

TEST(CaptureToolTest, RawFramesAreWhatTheScreenShowed) {
  const std::vector<Bytes> frames = RawFrames({"--frames", "3"});
  ASSERT_EQ(frames.size(), 3U);
  for (std::size_t n = 0; n < frames.size(); ++n) {
    EXPECT_EQ(frames[n], FirstCycle().frames[n]) << n;
  }
}

TEST(CaptureToolTest, DefaultIsOneCycleOf780Frames) {
  const ScratchFolder folder;
  ExpectQuietSuccess(RunTool({"--raw", folder.Path("cycle.raw")}));
  // The first cycle has 779 frames, 0 to 778, so the 780 recorded by default run on to frame 779,
  // the first after the restart.
  EXPECT_EQ(ReadFile(folder.Path("cycle.raw")).size(), 780 * kFrameBytes);
}

TEST(CaptureToolTest, CycleBoundaries) {
  const std::vector<Bytes> around_restart = RawFrames({"--skip", "777", "--frames", "3"});
  ASSERT_EQ(around_restart.size(), 3U);
  EXPECT_EQ(around_restart[0], FirstCycle().frames[777]);
  EXPECT_EQ(around_restart[1], FirstCycle().frames[778]) << "778 is the last of the first cycle";
  // Frame 778 must differ from frame 0; otherwise the checks here could not tell a restart one
  // frame early from one at 779.
  EXPECT_NE(around_restart[1], FirstCycle().frames[0]);
  EXPECT_EQ(around_restart[2], FirstCycle().frames[0]) << "779, the first after the restart";
  // Cycles after the first are 780 frames long, so the second restart comes at 779 + 780 = 1559.
  const std::vector<Bytes> second_restart = RawFrames({"--skip", "1559", "--frames", "1"});
  ASSERT_EQ(second_restart.size(), 1U);
  EXPECT_EQ(second_restart[0], around_restart[2]) << "1559 equals 779";
}

// Each frame of a raw file as a hash, read a frame at a time.
std::vector<std::size_t> FrameHashes(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::string frame(kFrameBytes, '\0');
  std::vector<std::size_t> hashes;
  // A read that comes up short sets the stream's fail state and ends the loop, so a partial last
  // frame gets no hash. A file that cannot be opened gives an empty list, which the callers' size
  // checks catch.
  while (in.read(frame.data(), static_cast<std::streamsize>(frame.size()))) {
    hashes.push_back(std::hash<std::string>{}(frame));
  }
  return hashes;
}

// A skip past the first cycle runs only to the same frame of an earlier
// cycle: what it records must be what a run through every restart shows.
TEST(CaptureToolTest, ALongSkipShowsWhatARealRunShows) {
  // The first cycle, three more of 780 frames and 10 frames of the fifth: 3129 frames, about 200
  // MB raw. That is why hashes are kept and not the frames themselves.
  constexpr std::uint64_t kRealFrames = 779 + 3 * 780 + 10;
  const ScratchFolder folder;
  const std::string real_path = folder.Path("real.raw");
  ExpectQuietSuccess(RunTool({"--frames", std::to_string(kRealFrames), "--raw", real_path}));
  const std::vector<std::size_t> real = FrameHashes(real_path);
  ASSERT_EQ(real.size(), kRealFrames);
  // The values sit around the restarts at 1559, 2339 and 3119: the last frame of a cycle, its
  // successor's first and the one after. 2000 lies in mid-cycle.
  const std::uint64_t kSkips[] = {1558, 1559, 1560, 2000, 2338, 2339, 2340, 3118, 3119, 3120};
  for (const std::uint64_t skip : kSkips) {
    const std::string path = folder.Path("skip.raw");
    // 781 frames are one more than a cycle, so such a recording crosses a restart whatever frame
    // it starts on. Near the end of the real run fewer are left: skip 3120 leaves 9.
    const std::uint64_t frames = std::min<std::uint64_t>(kRealFrames - skip, 781);
    ExpectQuietSuccess(RunTool(
        {"--skip", std::to_string(skip), "--frames", std::to_string(frames), "--raw", path}));
    const std::vector<std::size_t> skipped = FrameHashes(path);
    ASSERT_EQ(skipped.size(), frames) << skip;
    for (std::uint64_t n = 0; n < frames; ++n) {
      ASSERT_EQ(skipped[n], real[skip + n]) << "--skip " << skip << ", frame " << n;
    }
  }
}

TEST(CaptureToolTest, AnyLengthOfSkipKeepsTheFrameNumbers) {
  const ScratchFolder folder;
  // 999999999999 - 779 leaves 40 when divided by 780, so this frame looks like 779 + 40 = 819.
  const std::string far = "999999999999";
  // The same frame of the cycle: 779 + (far - 779) mod 780.
  const std::string near = "819";
  // Five frames are asked for, but the key comes at the second one recorded and ends the run
  // there. This shows that --key-at keeps counting in the full frame numbers after a long skip.
  ExpectQuietSuccess(RunTool({"--skip", far, "--frames", "5", "--key-at", "1000000000000", "--png",
                              folder.Path("far"), "--raw", folder.Path("far.raw")}));
  ExpectQuietSuccess(RunTool({"--skip", near, "--frames", "2", "--raw", folder.Path("near.raw")}));
  EXPECT_EQ(ReadFile(folder.Path("far.raw")), ReadFile(folder.Path("near.raw")));
  std::set<std::string> names;
  for (const auto& entry : std::filesystem::directory_iterator(folder.Path("far"))) {
    names.insert(entry.path().filename().string());
  }
  // The lower number is padded to the 13 digits of the higher one, so the names sort in frame
  // order. Small numbers get six digits, as the PNG test below expects.
  EXPECT_EQ(names, (std::set<std::string>{"frame_0999999999999.png", "frame_1000000000000.png"}));
}

// `first` is the program's frame number of the first recorded frame, `frames` how many the tool
// should write.
struct KeyCase {
  std::vector<std::string> arguments;
  std::uint64_t first;
  std::uint64_t frames;
};

TEST(CaptureToolTest, KeyEndsTheProgramAfterItsFrame) {
  // The frame the key arrives at is still recorded, so a key at 5 gives frames 0 to 5, six in all.
  // --frames can end the recording sooner, and --skip 3 leaves 3, 4 and 5: the key's number counts
  // from the program's start, not from the first recorded frame.
  const KeyCase kCases[] = {
      {{"--key-at", "5"}, 0, 6},
      {{"--key-at", "0"}, 0, 1},
      {{"--key-at", "5", "--frames", "3"}, 0, 3},
      {{"--key-at", "5", "--frames", "6"}, 0, 6},
      {{"--key-at", "5", "--skip", "3"}, 3, 3},
  };
  for (const KeyCase& c : kCases) {
    const std::vector<Bytes> frames = RawFrames(c.arguments);
    ASSERT_EQ(frames.size(), c.frames) << c.arguments[1];
    for (std::size_t n = 0; n < frames.size(); ++n) {
      EXPECT_EQ(frames[n], FirstCycle().frames[c.first + n]) << c.arguments[1] << " frame " << n;
    }
  }
}

TEST(CaptureToolTest, FreeStoreFailurePassesTheLineAndStatusThroughAndCommitsNothing) {
  // Bytes granted, and which allocation fails: text canvas, glyph strip, pristine canvas.
  const std::map<std::size_t, int> kCases = {{0, 0},     {63999, 0}, {64000, 1},
                                             {67839, 1}, {67840, 2}, {131839, 2}};
  std::map<int, std::set<std::string>> lines;
  for (const auto& [bytes, point] : kCases) {
    const ScratchFolder folder;
    // Every kind of output named here is requested at once, so the empty folder below shows that
    // none of them leaves a file, finished or temporary.
    const ToolRun run = RunTool({"--free-store", std::to_string(bytes), "--raw",
                                 folder.Path("f.raw"), "--rgb", folder.Path("f.rgb"), "--palette",
                                 folder.Path("f.pal"), "--gif", folder.Path("f.gif"), "--png",
                                 folder.Path("png"), "--still", folder.Path("f.png")});
    EXPECT_EQ(run.status, 203) << bytes;
    EXPECT_TRUE(IsFailureLine(run.out)) << bytes << ": " << run.out;
    EXPECT_EQ(run.err, "");
    EXPECT_TRUE(folder.Names().empty()) << bytes;
    // Collected by allocation point: the two sizes that fail at one point must print the same
    // line, and the three points three different ones.
    lines[point].insert(run.out);
  }
  ASSERT_EQ(lines.size(), 3U);
  std::set<std::string> all;
  for (const auto& [point, texts] : lines) {
    EXPECT_EQ(texts.size(), 1U) << "one location per allocation point " << point;
    all.insert(texts.begin(), texts.end());
  }
  EXPECT_EQ(all.size(), 3U) << "three different locations";
  const ScratchFolder folder;
  // One byte more than the largest failing size is enough for all three allocations.
  ExpectQuietSuccess(
      RunTool({"--free-store", "131840", "--frames", "1", "--palette", folder.Path("p")}));
}

TEST(CaptureToolTest, TheFailureLineLeavesStandardOutputToTheFrames) {
  // Both names lead to standard output. In the test above the failure line goes there; once frames
  // are sent there, it must move to standard error so that it does not mix with the picture data.
  for (const char* output : {"-", "/proc/self/fd/1"}) {
    const ToolRun run = RunTool({"--free-store", "0", "--raw", output});
    EXPECT_EQ(run.status, 203) << output;
    EXPECT_EQ(run.out, "") << output;
    EXPECT_TRUE(IsFailureLine(run.err)) << output << ": " << run.err;
  }
}

TEST(CaptureToolTest, PaletteAndRgbFrames) {
  const ScratchFolder folder;
  ExpectQuietSuccess(RunTool({"--frames", "2", "--skip", "300", "--palette", folder.Path("p"),
                              "--raw", folder.Path("r"), "--rgb", folder.Path("c")}));
  const Bytes palette = ReadFile(folder.Path("p"));
  // 256 entries of three bytes, red, green and blue.
  ASSERT_EQ(palette.size(), 768U);
  EXPECT_TRUE(std::equal(palette.begin(), palette.end(), FirstCycle().palette.begin()));
  // The file holds the DAC's own levels, 0 to 63, not eight-bit ones; only the RGB frames are
  // widened. Equal components make these entries greys.
  const std::map<int, int> kGreys = {{0, 0}, {2, 1}, {32, 16}, {81, 40}, {128, 63}, {253, 0}};
  for (const auto& [entry, level] : kGreys) {
    for (int component = 0; component < 3; ++component) {
      EXPECT_EQ(palette[entry * 3 + component], level) << entry;
    }
  }
  const Bytes raw = ReadFile(folder.Path("r"));
  const Bytes rgb = ReadFile(folder.Path("c"));
  ASSERT_EQ(rgb.size(), 2 * 192000U);
  ASSERT_EQ(raw.size(), 2 * kFrameBytes);
  for (std::size_t n = 0; n < raw.size(); ++n) {
    for (int component = 0; component < 3; ++component) {
      // Each raw byte is a palette index that becomes three RGB bytes, so pixel n starts at byte
      // 3n of the RGB file, and 64,000 pixels make 192,000 bytes.
      ASSERT_EQ(rgb[n * 3 + component], platform::EightBitLevel(palette[raw[n] * 3 + component]))
          << n;
    }
  }
}

TEST(CaptureToolTest, PngFramesReadBackToTheSameColours) {
  const ScratchFolder folder;
  // Both the file names and --still-frame use the program's frame numbers: with --skip 8, frame 9
  // is the second one recorded.
  ExpectQuietSuccess(RunTool({"--skip", "8", "--frames", "3", "--png", folder.Path("png"),
                              "--still", folder.Path("still.png"), "--still-frame=9"}));
  const std::vector<std::string> kNames = {"frame_000008.png", "frame_000009.png",
                                           "frame_000010.png"};
  std::vector<std::string> names;
  for (const auto& entry : std::filesystem::directory_iterator(folder.Path("png"))) {
    names.push_back(entry.path().filename().string());
  }
  // A directory iterator gives its entries in no fixed order.
  std::sort(names.begin(), names.end());
  ASSERT_EQ(names, kNames);
  for (std::size_t n = 0; n < kNames.size(); ++n) {
    const exporting::testing::DecodedPng png =
        exporting::testing::DecodePng(folder.Path("png/" + kNames[n]));
    EXPECT_EQ(png.width, 320);
    EXPECT_EQ(png.height, 200);
    EXPECT_EQ(png.rgb,
              exporting::testing::ScreenColours(FirstCycle().frames[8 + n], FirstCycle().palette))
        << kNames[n];
    // 320 x 200 pixels on a 4:3 screen are each 5/6 as wide as they are tall, so six fit across
    // the length that holds five down.
    EXPECT_EQ(png.pixels_per_unit_x, 6U) << "pixels 5 wide, 6 tall";
    EXPECT_EQ(png.pixels_per_unit_y, 5U);
  }
  EXPECT_EQ(exporting::testing::DecodePng(folder.Path("still.png")).rgb,
            exporting::testing::ScreenColours(FirstCycle().frames[9], FirstCycle().palette));
}

TEST(CaptureToolTest, ScaledPngWithTheMonitorAspect) {
  const ScratchFolder folder;
  ExpectQuietSuccess(
      RunTool({"--frames", "1", "--still", folder.Path("big.png"), "--scale", "2", "--aspect"}));
  const exporting::testing::DecodedPng png = exporting::testing::DecodePng(folder.Path("big.png"));
  // The expected picture is scaled as palette indices and coloured afterwards. Scale 2 gives 640 x
  // 400, and the aspect correction stretches the height by 6/5 to 480.
  const exporting::FrameScaler scaler({2, true});
  Bytes expected;
  scaler.Scale(platform::ScreenPixels(FirstCycle().frames[0].data(), platform::kVisibleBytes),
               expected);
  EXPECT_EQ(png.width, 640);
  EXPECT_EQ(png.height, 480);
  EXPECT_EQ(png.rgb, exporting::testing::ScreenColours(expected, FirstCycle().palette));
  EXPECT_EQ(png.pixels_per_unit_x, png.pixels_per_unit_y) << "square pixels now";
}

TEST(CaptureToolTest, IconIsTheSharedIconPicture) {
  for (const int size : {16, 48, 100}) {
    const ScratchFolder folder;
    std::vector<std::string> arguments = {"--frames", "1", "--icon", folder.Path("icon.png")};
    // 48 is the default size, so that case leaves the option out and tests the default.
    if (size != 48) {
      arguments.push_back("--icon-size=" + std::to_string(size));
    }
    ExpectQuietSuccess(RunTool(arguments));
    const exporting::testing::DecodedRgbaPng png =
        exporting::testing::DecodeRgbaPng(folder.Path("icon.png"));
    EXPECT_EQ(png.width, size);
    EXPECT_EQ(png.height, size);
    EXPECT_EQ(png.rgba, exporting::DrawCrawlIcon(size).rgba) << size;
  }
}

TEST(CaptureToolTest, GifReadsBackToTheFramesAtRealSpeed) {
  for (const std::uint64_t count : {41, 60}) {
    const ScratchFolder folder;
    ExpectQuietSuccess(RunTool(
        {"--frames", std::to_string(count), "--skip", "150", "--gif", folder.Path("crawl.gif")}));
    const exporting::testing::DecodedGif gif =
        exporting::testing::DecodeGif(folder.Path("crawl.gif"));
    EXPECT_EQ(gif.width, 320);
    EXPECT_EQ(gif.height, 200);
    EXPECT_TRUE(gif.loops);
    // GIF delays count hundredths of a second. A frame at 70 a second lasts about 1.43 of them,
    // less than the 2 that each image must last, so some frames get no image. GifTiming says which
    // ones do.
    const exporting::GifTiming timing(count, 2);
    std::size_t image = 0;
    int summed = 0;
    for (std::uint64_t n = 0; n < count; ++n) {
      if (!timing.Shows(n)) {
        continue;
      }
      ASSERT_LT(image, gif.frames.size());
      // `summed` is the time at which this image appears. It must stay within a hundredth of the
      // frame's real time, so that rounding errors cannot add up over the recording: frame 35 is
      // due at 50.
      EXPECT_NEAR(summed, n * 100.0 / 70, 1.0) << "at frame " << n;
      EXPECT_EQ(gif.frames[image], exporting::testing::ScreenColours(FirstCycle().frames[150 + n],
                                                                     FirstCycle().palette))
          << n;
      EXPECT_GE(gif.delays[image], 2);
      if (image > 0) {
        // Only the crawl's 80 rows change, so later images hold no more.
        EXPECT_GE(gif.areas[image].top, 120) << n;
        EXPECT_LE(gif.areas[image].top + gif.areas[image].height, 200) << n;
      }
      summed += gif.delays[image];
      ++image;
    }
    // No image may be left over that the timing did not ask for.
    EXPECT_EQ(image, gif.frames.size());
    EXPECT_NEAR(summed, count * 100.0 / 70, 1.0);
  }
}

TEST(CaptureToolTest, SameCommandSameBytes) {
  const ScratchFolder first;
  const ScratchFolder second;
  // The two runs differ only in their folder, so anything in an output that depends on the time or
  // the path would show up as a difference.
  for (const ScratchFolder* folder : {&first, &second}) {
    ExpectQuietSuccess(RunTool(
        {"--frames", "30", "--gif", folder->Path("g"), "--raw", folder->Path("r"), "--still-frame",
         "7", "--still", folder->Path("s"), "--palette", folder->Path("p"), "--scale", "2"}));
  }
  for (const std::string name : {"g", "r", "s", "p"}) {
    EXPECT_EQ(ReadFile(first.Path(name)), ReadFile(second.Path(name))) << name;
  }
}

TEST(CaptureToolTest, StandardOutputCarriesTheFrames) {
  const ScratchFolder folder;
  // RawFrames cannot be used here, because it expects an empty standard output. The RGB frames go
  // to a file at the same time and must not disturb the stream.
  const ToolRun run = RunTool({"--frames", "2", "--raw", "-", "--rgb", folder.Path("c")});
  EXPECT_EQ(run.status, 0);
  EXPECT_EQ(run.err, "");
  const std::vector<Bytes> frames = SplitFrames(Bytes(run.out.begin(), run.out.end()));
  ASSERT_EQ(frames.size(), 2U);
  EXPECT_EQ(frames[1], FirstCycle().frames[1]);
}

struct FailureCase {
  std::vector<std::string> arguments;  // "@" stands for the scratch folder
  int status;
  std::string message_part;
};

// One newline in all, and that one last, means exactly one line. `what` only labels the failed
// check.
void ExpectOneLineFailure(const ToolRun& run, int status, const std::string& what) {
  EXPECT_EQ(run.status, status) << what;
  EXPECT_EQ(run.out, "") << what;
  EXPECT_EQ(run.err.rfind("adcrawl-capture: ", 0), 0U) << what << ": " << run.err;
  EXPECT_EQ(std::count(run.err.begin(), run.err.end(), '\n'), 1) << what << ": " << run.err;
  EXPECT_EQ(run.err.back(), '\n');
}

TEST(CaptureToolTest, FailuresBeforeTheRunTakeOneLineAndLeaveNoFiles) {
  // Status 2 stands for a command line that is refused, 1 for an output that cannot be opened.
  // Several cases name a good output before or beside the bad one, to show that the good one is
  // not left behind. In the --still-frame case, five frames are 0 to 4, so 5 is the first outside.
  // The last case has a line break and an escape byte in the path, which the message must spell
  // out to remain one line.
  const FailureCase kCases[] = {
      {{"--frames", "x", "--raw", "@/r"}, 2, "--frames takes"},
      {{"--nope", "--raw", "@/r"}, 2, "'--nope'"},
      {{"--raw", "@/r", "--frames"}, 2, "--frames needs a value"},
      {{"--frames", "2"}, 2, "nothing to write"},
      {{"--raw", "@/r", "--still", "@/s", "--still-frame", "5", "--frames", "5"},
       2,
       "--still-frame 5"},
      {{"--raw", "-", "--rgb", "/proc/self/fd/1"}, 2, "only one output can go to standard output"},
      {{"--raw", "@/r", "--gif", "@/missing/g.gif", "--frames", "2"}, 1, "missing/g.gif"},
      {{"--icon", "@/i", "--icon", "@/missing/i.png"}, 1, "missing/i.png"},
      {{"--raw", "@/r", "--png", "/proc/adcrawl-capture-test/png", "--frames", "2"}, 1, "png"},
      {{"--gif", "@", "--frames", "4"}, 1, "is a folder"},
      {{"--raw", "@/r", "--raw", "/proc/self/fd/987"}, 1, "/proc/self/fd/987"},
      {{"--raw", "@/missing/a\nb\x1b[2J"}, 1, "missing/a\\nb\\x1b[2J"},
  };
  for (const FailureCase& c : kCases) {
    const ScratchFolder folder;
    std::vector<std::string> arguments;
    std::string shown;
    for (std::string argument : c.arguments) {
      if (argument[0] == '@') {
        // Only a leading @ is replaced. Path("") ends in a slash, so "@/r" gets two in a row,
        // which the system reads as one.
        argument = folder.Path("") + argument.substr(1);
      }
      shown += argument + " ";
      arguments.push_back(argument);
    }
    const ToolRun run = RunTool(arguments);
    ExpectOneLineFailure(run, c.status, shown);
    EXPECT_NE(run.err.find(c.message_part), std::string::npos) << run.err;
    EXPECT_TRUE(folder.Names().empty()) << shown;
  }
}

// The help and the version on a standard output that cannot take them.
TEST(CaptureToolTest, HelpThatCannotBeWrittenFails) {
  // The reading end is closed before the tool starts, so its first write to the pipe meets no
  // reader. 141 is 128 + 13, the number of SIGPIPE.
  int ends[2];
  ASSERT_EQ(::pipe2(ends, O_CLOEXEC), 0);
  ::close(ends[0]);
  testing::ToolSetup closed_pipe;
  closed_pipe.stdout_fd = ends[1];
  const ToolRun run = RunTool({"--help"}, closed_pipe);
  ::close(ends[1]);
  EXPECT_EQ(run.status, 141) << "as SIGPIPE ends a filter";
  EXPECT_TRUE(run.signalled);
  EXPECT_EQ(run.err, "");

  const ScratchFolder folder;
  const std::string full = folder.Path("full");
  // Character device 1,7 is Linux's full device: every write to it fails with "No space left on
  // device". A node made in the scratch folder keeps the test away from the system's own one.
  // Making it takes root, and a mount may still forbid opening it, so either failure leads to the
  // skip below.
  const int full_fd = ::geteuid() == 0 && ::mknod(full.c_str(), S_IFCHR | 0666, makedev(1, 7)) == 0
                          ? ::open(full.c_str(), O_WRONLY | O_CLOEXEC)
                          : -1;
  if (full_fd < 0) {
    GTEST_SKIP() << "a full device of our own needs root, and a system that lets it be opened";
  }
  testing::ToolSetup full_disk;
  full_disk.stdout_fd = full_fd;
  for (const char* request : {"--help", "--version"}) {
    const ToolRun failed = RunTool({request}, full_disk);
    ExpectOneLineFailure(failed, 1, request);
    EXPECT_NE(failed.err.find("No space left"), std::string::npos) << failed.err;
  }
  ::close(full_fd);
}

TEST(CaptureToolTest, HelpAndVersionNeedAnOpenStandardOutput) {
  testing::ToolSetup closed;
  closed.close_standard_streams = true;
  for (const char* request : {"--help", "--version"}) {
    // Only the status is compared: help that reaches nobody must not count as success.
    EXPECT_EQ(RunTool({request}, closed).status, 1) << request;
  }
}

// As GNU tools do: whatever follows is not read.
TEST(CaptureToolTest, HelpAndVersionActWhenReached) {
  // "--frames x" is refused with status 2 in the table above; after --help it is never looked at.
  const ToolRun help = RunTool({"--help", "--frames", "x"});
  EXPECT_EQ(help.status, 0) << help.err;
  EXPECT_EQ(help.out.rfind("Usage: adcrawl-capture", 0), 0U);
  const ToolRun version = RunTool({"--version", "--bogus"});
  EXPECT_EQ(version.status, 0) << version.err;
  EXPECT_EQ(version.out, "adcrawl-capture " ADCRAWL_VERSION "\n");
}

TEST(CaptureToolTest, AFileThatStandardOutputLeadsToIsNamedAsTheSameFile) {
  const ScratchFolder folder;
  const std::string path = folder.Path("a");
  // The file is opened here and handed over as standard output, as a shell's redirection would do.
  // "-" and the path then look different but lead to one file, where the two outputs would
  // overwrite each other.
  const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_CLOEXEC, 0600);
  ASSERT_GE(fd, 0);
  testing::ToolSetup into_a;
  into_a.stdout_fd = fd;
  const ToolRun run = RunTool({"--raw", "-", "--gif", path}, into_a);
  ::close(fd);
  ExpectOneLineFailure(run, 2, "--raw - --gif a > a");
  EXPECT_NE(run.err.find("--raw - and --gif " + path + " are the same file"), std::string::npos)
      << run.err;
}

// PATH_MAX counts the whole path, NAME_MAX each name: the temporaries must
// not make a legal path illegal, nor fail one output after another is in place.
TEST(CaptureToolTest, TheLongestLegalPathIsWritten) {
  const ScratchFolder folder;
  std::string deep = folder.Path("");
  deep.pop_back();
  const std::string part(200, 'd');
  // Each round adds 201 characters and leaves room for a slash, a name of at least one character
  // and the closing null. The name that fills the rest is at most 201 long, well within NAME_MAX.
  while (deep.size() + 1 + part.size() + 2 < PATH_MAX) {
    deep += "/" + part;
    ASSERT_EQ(::mkdir(deep.c_str(), 0755), 0) << deep.size();
  }
  // PATH_MAX includes the closing null, so the longest usable path has PATH_MAX - 1 characters.
  const std::string longest = deep + "/" + std::string(PATH_MAX - 1 - deep.size() - 1, 'f');
  ASSERT_EQ(longest.size(), static_cast<std::size_t>(PATH_MAX - 1));
  // --png's frames are made and moved through descriptors: their paths may
  // run past PATH_MAX.
  const std::string frames = deep + "/" + std::string(PATH_MAX - 1 - deep.size() - 1 - 4, 'p');
  const ToolRun run = RunTool(
      {"--frames", "1", "--raw", folder.Path("keep.raw"), "--gif", longest, "--png", frames});
  EXPECT_EQ(run.status, 0) << run.err;
  struct stat status {};
  EXPECT_EQ(::stat(folder.Path("keep.raw").c_str(), &status), 0);
  EXPECT_EQ(::stat(longest.c_str(), &status), 0);
  // The folder's path is four characters short of the limit, so "/frame_000000.png" would take it
  // past. The frame is therefore looked up relative to the open folder.
  const int frames_fd = ::open(frames.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  ASSERT_GE(frames_fd, 0);
  EXPECT_EQ(::fstatat(frames_fd, "frame_000000.png", &status, 0), 0);
  ::close(frames_fd);
}

TEST(CaptureToolTest, RefusesBinaryFramesForATerminal) {
  // A pseudoterminal stands in for a real one. Its other side can be opened only after grantpt and
  // unlockpt, and O_NOCTTY keeps it from becoming the controlling terminal of the test.
  const int terminal = ::posix_openpt(O_RDWR | O_NOCTTY | O_CLOEXEC);
  ASSERT_GE(terminal, 0);
  ASSERT_EQ(::grantpt(terminal), 0);
  ASSERT_EQ(::unlockpt(terminal), 0);
  const int screen = ::open(::ptsname(terminal), O_RDWR | O_NOCTTY | O_CLOEXEC);
  ASSERT_GE(screen, 0);
  testing::ToolSetup on_terminal;
  on_terminal.stdout_fd = screen;
  // Standard output by any name, and the terminal by its own.
  for (const std::string& output :
       {std::string("-"), std::string("/proc/self/fd/1"), std::string(::ptsname(terminal))}) {
    const ToolRun run = RunTool({"--frames", "1", "--raw", output}, on_terminal);
    EXPECT_EQ(run.status, 2) << output;
    EXPECT_NE(run.err.find("is a terminal"), std::string::npos) << run.err;
  }
  // Refused before any output is opened: a FIFO given first, which nobody
  // reads, would hold the tool up for ever.
  const ScratchFolder folder;
  const std::string fifo = folder.Path("fifo");
  ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
  // The FIFO comes first on the command line: a tool that opened its outputs one by one would
  // block there before it reached the terminal. It runs as a separate process so that the test can
  // watch it with a time limit.
  testing::ToolProcess tool({"--frames", "1", "--raw", fifo, "--rgb", "-"}, on_terminal);
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
  while (tool.Running() && std::chrono::steady_clock::now() < deadline) {
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
  if (tool.Running()) {
    ADD_FAILURE() << "the tool opened the FIFO before it refused the terminal";
    // Opening a reader, without blocking, releases a tool stuck in its open of the FIFO, so that
    // Wait below can return and the test fails instead of hanging.
    const int reader = ::open(fifo.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    ::close(reader);
  }
  const ToolRun run = tool.Wait();
  EXPECT_EQ(run.status, 2) << run.err;
  EXPECT_NE(run.err.find("standard output is a terminal"), std::string::npos) << run.err;
  ::close(screen);
  ::close(terminal);
}

}  // namespace
}  // namespace adcrawl::capture
