/*
 * Pins down how a list of command-line words becomes a CaptureOptions, and how many frames a
 * Recording then yields. Good input is parsed and compared field by field; bad input must raise
 * UsageError with a telling message. The limits of a recording are checked twice: directly through
 * RecordedFrames, and through the range quoted when --png-frame falls outside it.
 */
#include "hosts/capture/capture_options.h"

#include <gtest/gtest.h>

namespace adcrawl::capture {
namespace {

// An empty list is accepted here: the parser does not insist on an output, and the paths checked
// stay empty.
TEST(CaptureOptionsTest, DefaultsToOneCycleAndNoExports) {
  const CaptureOptions options = ParseArguments({});
  EXPECT_EQ(options.request, Request::kCapture);
  EXPECT_EQ(options.recording.first_frame, 0U);
  EXPECT_EQ(options.recording.frame_count, 780U);
  EXPECT_FALSE(options.recording.key_after_frame);
  EXPECT_EQ(options.recording.free_store_bytes, platform::kDefaultFreeStoreBytes);
  EXPECT_TRUE(options.raw_path.empty());
  EXPECT_EQ(options.gif_step, 2U);
  EXPECT_EQ(options.scale.scale, 1);
  EXPECT_FALSE(options.scale.aspect);
  EXPECT_TRUE(options.icon_path.empty());
  EXPECT_EQ(options.icon_size, 48);
}

// Each path is a different letter, so a value stored in the wrong field shows up. --png-frame
// takes two values, a frame and a path. Its frame 7 has to lie in the recording: after skipping 5,
// ten frames would reach 14, but the key at 12 ends them earlier, leaving 5 to 12.
TEST(CaptureOptionsTest, ReadsEveryOption) {
  const CaptureOptions options = ParseArguments(
      {"--frames",    "10",    "--skip",      "5",     "--key-at", "12",        "--free-store",
       "131840",      "--raw", "a",           "--rgb", "b",        "--palette", "c",
       "--png",       "d",     "--png-frame", "7",     "e",        "--gif",     "f",
       "--gif-step",  "3",     "--scale",     "4",     "--aspect", "--icon",    "g",
       "--icon-size", "16"});
  EXPECT_EQ(options.recording.frame_count, 10U);
  EXPECT_EQ(options.recording.first_frame, 5U);
  EXPECT_EQ(options.recording.key_after_frame, 12U);
  EXPECT_EQ(options.recording.free_store_bytes, 131840U);
  EXPECT_EQ(options.raw_path, "a");
  EXPECT_EQ(options.rgb_path, "b");
  EXPECT_EQ(options.palette_path, "c");
  EXPECT_EQ(options.png_folder, "d");
  ASSERT_TRUE(options.png_still);
  EXPECT_EQ(options.png_still->crawl_frame, 7U);
  EXPECT_EQ(options.png_still->path, "e");
  EXPECT_EQ(options.gif_path, "f");
  EXPECT_EQ(options.gif_step, 3U);
  EXPECT_EQ(options.scale.scale, 4);
  EXPECT_TRUE(options.scale.aspect);
  EXPECT_EQ(options.icon_path, "g");
  EXPECT_EQ(options.icon_size, 16);
}

TEST(CaptureOptionsTest, HelpAndVersionNeedNothingElse) {
  EXPECT_EQ(ParseArguments({"--help"}).request, Request::kHelp);
  EXPECT_EQ(ParseArguments({"--version"}).request, Request::kVersion);
}

// recorded is the smaller of frame_count and the number of frames from first_frame up to and
// including key_after_frame.
struct FrameCountCase {
  std::uint64_t first_frame;
  std::uint64_t frame_count;
  std::optional<std::uint64_t> key_after_frame;
  std::uint64_t recorded;
};

// The key's own frame is still recorded: start 4 and key 5 give 5 + 1 - 4 = 2 frames, start 5
// gives 1 and start 6 gives 0.
TEST(CaptureOptionsTest, KeyEndsTheRecordingUnlessTheCountComesFirst) {
  const FrameCountCase kCases[] = {
      {0, 780, std::nullopt, 780},
      {0, 780, 5, 6},
      {0, 3, 5, 3},
      {0, 6, 5, 6},
      {4, 780, 5, 2},
      {5, 780, 5, 1},
      {6, 780, 5, 0},
      {0, 780, 0, 1},
  };
  for (const FrameCountCase& c : kCases) {
    Recording recording;
    recording.first_frame = c.first_frame;
    recording.frame_count = c.frame_count;
    recording.key_after_frame = c.key_after_frame;
    // 999 marks a missing key in the failure text; no row uses it as a real key.
    EXPECT_EQ(RecordedFrames(recording), c.recorded)
        << c.first_frame << " " << c.frame_count << " " << c.key_after_frame.value_or(999);
  }
}

// message_part has to occur somewhere in the error text, so the wording around it is free to
// change.
struct BadArguments {
  std::vector<std::string> arguments;
  std::string message_part;
};

// The long run of nines does not fit in 64 bits and must be refused, not wrapped. With --skip 10
// the default 780 frames end at 10 + 780 - 1 = 789, the upper bound quoted.
TEST(CaptureOptionsTest, RejectsWhatItCannotActOn) {
  const BadArguments kCases[] = {
      {{"--bogus"}, "unknown argument '--bogus'"},
      {{"frames"}, "unknown argument 'frames'"},
      {{"--frames"}, "--frames needs a value"},
      {{"--frames", "0"}, "--frames takes a whole number from 1"},
      {{"--frames", "-3"}, "not '-3'"},
      {{"--frames", "12x"}, "not '12x'"},
      {{"--frames", ""}, "not ''"},
      {{"--skip", "99999999999999999999999"}, "--skip takes"},
      {{"--free-store", "655361"}, "--free-store takes a whole number from 0 to 655360"},
      {{"--scale", "0"}, "--scale takes"},
      {{"--scale", "17"}, "--scale takes"},
      {{"--gif-step", "1"}, "--gif-step takes a whole number from 2"},
      {{"--png-frame", "3"}, "--png-frame needs a value"},
      {{"--png-frame", "780", "x.png"},
       "--png-frame 780 is not among the frames recorded, 0 to 779"},
      {{"--skip", "10", "--png-frame", "9", "x.png"},
       "is not among the frames recorded, 10 to 789"},
      {{"--key-at", "4", "--png-frame", "5", "x.png"}, "recorded, 0 to 4"},
      {{"--skip", "10", "--key-at", "9"}, "--key-at ends the program before --skip"},
      {{"--raw", "-", "--rgb", "-"}, "only one output can go to standard output"},
      {{"--png", "-"}, "--png needs a folder"},
      {{"--raw", "x", "--gif", "x"}, "two outputs cannot both be written to x"},
      {{"--png", "x", "--palette", "x"}, "two outputs cannot both be written to x"},
      {{"--icon", "x", "--gif", "x"}, "two outputs cannot both be written to x"},
      {{"--icon"}, "--icon needs a value"},
      {{"--icon-size", "0"}, "--icon-size takes a whole number from 1 to 1024"},
      {{"--icon-size", "1025"}, "--icon-size takes"},
  };
  for (const BadArguments& c : kCases) {
    try {
      ParseArguments(c.arguments);
      // Reached only when ParseArguments returns normally. An exception of another type is not
      // caught below and fails the test as well.
      ADD_FAILURE() << "accepted " << c.arguments.front();
    } catch (const UsageError& error) {
      EXPECT_NE(std::string(error.what()).find(c.message_part), std::string::npos) << error.what();
    }
  }
}

}  // namespace
}  // namespace adcrawl::capture
