/*
 * Runs word lists through `ParseArguments` and checks what comes back: a filled `CaptureOptions`,
 * or a `UsageError` whose text names the trouble. Accepted lines are compared field by field, with
 * `Given` turning the requested outputs back into text so that their order counts too. Values
 * derived from the options, by `StillFrame` and `RecordedFrames`, are held to worked numbers.
 * Refusals sit in one table of arguments and message fragments, so a new rule can be covered by a
 * new row.
 */
#include "hosts/capture/cli/capture_options.h"

#include <gtest/gtest.h>

#include "hosts/capture/cli/option_table.h"

namespace adcrawl::capture {
namespace {

// "--raw r" for each output, as it was given.
std::vector<std::string> Given(const CaptureOptions& options) {
  // The name comes from the option the output points at, not from the words typed, so `--rgb=b`
  // reads `--rgb b` here.
  std::vector<std::string> given;
  for (const OutputRequest& output : options.outputs) {
    given.push_back(OptionName(*output.option) + " " + output.path);
  }
  return given;
}

// One output is given because a line without any is refused as "nothing to write"; the rest is
// left out so that the defaults show.
TEST(CaptureOptionsTest, DefaultsToOneCycle) {
  const CaptureOptions options = ParseArguments({"--raw", "r"});
  EXPECT_EQ(options.request, Request::kRun);
  EXPECT_EQ(options.recording.first_frame, 0U);
  EXPECT_EQ(options.recording.frame_count, 780U);
  EXPECT_FALSE(options.recording.key_after_frame);
  EXPECT_EQ(options.recording.free_store_bytes, platform::kDefaultFreeStoreBytes);
  EXPECT_EQ(options.gif_step, 2U);
  EXPECT_EQ(options.enlargement.scale, 1);
  EXPECT_FALSE(options.enlargement.aspect);
  EXPECT_EQ(StillFrame(options), 0U);
  EXPECT_EQ(options.icon_size, 48);
}

// Mixes the spellings `--name value` and `--name=value`. `--raw` comes twice and yields two
// outputs, unlike a setting, where the later value replaces the earlier. `-x` right after `--raw`
// is its value, not an option, and a closing `--` with nothing behind it is accepted.
TEST(CaptureOptionsTest, ReadsEveryOptionAndKeepsTheOutputsInOrder) {
  const CaptureOptions options = ParseArguments({
      "--frames",    "10",         "--skip=5", "--key-at",  "12",       "--free-store=131840",
      "--gif",       "f",          "--raw",    "a",         "--rgb=b",  "--palette",
      "c",           "--png",      "d",        "--still",   "e",        "--still-frame",
      "7",           "--gif-step", "3",        "--scale=4", "--aspect", "--icon=g",
      "--icon-size", "16",         "--raw",    "-x",        "--",
  });
  EXPECT_EQ(options.recording.frame_count, 10U);
  EXPECT_EQ(options.recording.first_frame, 5U);
  EXPECT_EQ(options.recording.key_after_frame, 12U);
  EXPECT_EQ(options.recording.free_store_bytes, 131840U);
  const std::vector<std::string> given = {
      "--gif f", "--raw a",   "--rgb b",  "--palette c",
      "--png d", "--still e", "--icon g", "--raw -x",
  };
  EXPECT_EQ(Given(options), given);
  // Frame 7 is allowed because frames 5 to 12 are recorded: `--skip` sets the start, and the key
  // at 12 ends the run before ten frames from 5 would reach 14.
  EXPECT_EQ(StillFrame(options), 7U);
  EXPECT_EQ(options.gif_step, 3U);
  EXPECT_EQ(options.enlargement.scale, 4);
  EXPECT_TRUE(options.enlargement.aspect);
  EXPECT_EQ(options.icon_size, 16);
}

TEST(CaptureOptionsTest, LaterValuesWinAndAbbreviationsWork) {
  // `--fra` can mean `--frames` alone, while `--fr` would fit `--free-store` as well.
  const CaptureOptions options = ParseArguments({"--frames=3", "--fra", "4", "--raw", "r"});
  EXPECT_EQ(options.recording.frame_count, 4U);
}

TEST(CaptureOptionsTest, MessageFileIsKeptForTheRun) {
  EXPECT_EQ(ParseArguments({"--raw", "r"}).message, std::nullopt);
  EXPECT_EQ(ParseArguments({"--message", "ad.txt", "--raw", "r"}).message, "ad.txt");
  EXPECT_EQ(ParseArguments({"--mess=a", "--message=-", "--raw", "r"}).message, "-");
  // An option that needs a value takes the next word whatever it looks like, so the first `--raw`
  // is the message file and the second one the output.
  EXPECT_EQ(ParseArguments({"--message", "--raw", "--raw", "r"}).message, "--raw");
}

TEST(CaptureOptionsTest, HelpAndVersionNeedNothingElse) {
  for (const char* help : {"--help", "-h"}) {
    EXPECT_EQ(ParseArguments({help}).request, Request::kHelp);
  }
  for (const char* version : {"--version", "-V"}) {
    EXPECT_EQ(ParseArguments({version}).request, Request::kVersion);
  }
  // `--bogus` would be refused if it were reached, so parsing has to stop at `--print-message`.
  EXPECT_EQ(ParseArguments({"--print-message", "--bogus"}).request, Request::kPrintMessage);
  EXPECT_EQ(ParseArguments({"--message", "x", "--print"}).request, Request::kPrintMessage);
}

struct FrameCountCase {
  std::uint64_t first_frame;
  std::uint64_t frame_count;
  // Empty when no key ends the recording, which leaves the count alone to decide.
  std::optional<std::uint64_t> key_after_frame;
  std::uint64_t recorded;
};

// The key's own frame is still recorded: a key at 5 gives frames 0 to 5, six of them, or two when
// starting at 4. The smaller of that number and `frame_count` wins, so a count of 3 gives 3. A
// start past the key gives 0, not a wrapped unsigned difference.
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
    exporting::Recording recording;
    recording.first_frame = c.first_frame;
    recording.frame_count = c.frame_count;
    recording.key_after_frame = c.key_after_frame;
    EXPECT_EQ(exporting::RecordedFrames(recording), c.recorded)
        << c.first_frame << " " << c.frame_count << " " << c.key_after_frame.value_or(999);
  }
}

struct BadArguments {
  std::vector<std::string> arguments;
  // A fragment of the expected error text, which leaves the remaining wording free to change.
  std::string message_part;
};

TEST(CaptureOptionsTest, StillFrameReachesAnyFrameThatCanBeRecorded) {
  // Numbering starts at `--skip`, so the last frame is 1,000,000,000,000 + 1,000,000,000,000 - 1.
  // `--still-frame` must accept exactly that much; one more is refused in the table below.
  const CaptureOptions options =
      ParseArguments({"--skip", "1000000000000", "--frames", "1000000000000", "--still", "s.png",
                      "--still-frame", "1999999999999"});
  EXPECT_EQ(StillFrame(options), 1'999'999'999'999U);
}

TEST(CaptureOptionsTest, RejectsWhatItCannotActOn) {
  // Some rows also fix which complaint comes first: `--scale 2` alone reports the missing output,
  // not the missing picture. The frame ranges in the messages are computed: `--skip 10` with the
  // default 780 frames ends at 10 + 780 - 1 = 789, and a key at 4 ends the range at 4.
  const BadArguments kCases[] = {
      {{}, "nothing to write"},
      {{"--frames", "5"}, "nothing to write"},
      {{"--bogus", "--raw", "r"}, "unknown option '--bogus'"},
      {{"--s", "3", "--raw", "r"},
       "option '--s' is ambiguous: it could be --skip, --still, --still-frame, --scale"},
      {{"--f=3", "--raw", "r"}, "option '--f' is ambiguous: it could be --frames, --free-store"},
      {{"-x", "--raw", "r"}, "unknown option '-x'"},
      {{"frames", "--raw", "r"}, "unexpected argument 'frames'"},
      {{"--raw", "r", "--", "--frames"}, "unexpected argument '--frames'"},
      {{"--raw", "r", "--frames"}, "--frames needs a value"},
      {{"--raw"}, "--raw needs a value"},
      {{"--aspect=yes", "--raw", "r"}, "--aspect takes no value"},
      {{"--help=me"}, "--help takes no value"},
      {{"--frames", "0", "--raw", "r"}, "--frames takes a whole number from 1"},
      {{"--frames=-3", "--raw", "r"}, "not '-3'"},
      {{"--frames", "12x", "--raw", "r"}, "not '12x'"},
      {{"--frames=", "--raw", "r"}, "not ''"},
      {{"--skip", "99999999999999999999999", "--raw", "r"}, "--skip takes"},
      {{"--free-store", "655361", "--raw", "r"},
       "--free-store takes a whole number from 0 to 655360"},
      {{"--scale", "0", "--raw", "r"}, "--scale takes"},
      {{"--scale", "17", "--raw", "r"}, "--scale takes"},
      {{"--gif-step", "1", "--raw", "r"}, "--gif-step takes a whole number from 2"},
      {{"--icon-size", "0", "--icon", "i"}, "--icon-size takes a whole number from 1 to 1024"},
      {{"--icon-size=1025", "--icon", "i"}, "--icon-size takes"},
      {{"--icon="}, "--icon needs a file name"},
      {{"--raw", ""}, "--raw needs a file name"},
      {{"--png="}, "--png needs a folder name, not an empty one"},
      {{"--message=", "--raw", "r"}, "--message needs a file name"},
      {{"--raw", "r", "--message"}, "--message needs a value"},
      {{"--print-message=x"}, "--print-message takes no value"},
      {{"--png", "-"}, "--png needs a folder"},
      {{"--still", "x.png", "--still-frame", "780"},
       "--still-frame 780 is not among the frames recorded, 0 to 779"},
      {{"--skip", "10", "--still", "x.png", "--still-frame", "9"},
       "is not among the frames recorded, 10 to 789"},
      {{"--key-at", "4", "--still-frame", "5", "--still", "x.png"}, "recorded, 0 to 4"},
      {{"--raw", "r", "--still-frame", "3"},
       "--still-frame shapes the pictures of --still, which is not given"},
      {{"--raw", "r", "--gif-step", "3"}, "--gif-step shapes the pictures of --gif, which is"},
      {{"--raw", "r", "--scale", "2"},
       "--scale shapes the pictures of --png, --still or --gif, and none is given"},
      {{"--icon", "i", "--aspect"}, "--aspect shapes the pictures of --png, --still or --gif"},
      {{"--gif", "g", "--icon-size", "16"}, "--icon-size shapes the pictures of --icon, which"},
      {{"--scale", "2"}, "nothing to write"},
      {{"--still", "x.png", "--still-frame", "2000000000000"}, "from 0 to 1999999999999"},
      {{"--skip", "10", "--key-at", "9", "--raw", "r"}, "--key-at ends the program before --skip"},
  };
  for (const BadArguments& c : kCases) {
    try {
      ParseArguments(c.arguments);
      // Reached when nothing was thrown. The loop goes on, so one run reports each row that was
      // wrongly accepted.
      ADD_FAILURE() << "accepted " << c.message_part;
    } catch (const UsageError& error) {
      EXPECT_NE(std::string(error.what()).find(c.message_part), std::string::npos) << error.what();
    }
  }
}

}  // namespace
}  // namespace adcrawl::capture
