// Every kind of target an output can name, every way a run can end, and what
// must hold after each, run against the built tool.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <poll.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <csignal>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <map>
#include <ostream>
#include <string>
#include <utility>
#include <vector>

#include "hosts/capture/output/output.h"
#include "output_scene.h"
#include "support/tool_runner.h"

namespace adcrawl::capture {
namespace {

using testing::Make;
using testing::RunTool;
using testing::Scene;
using testing::ScratchFolder;
using testing::Thing;
using testing::ToolProcess;
using testing::ToolRun;
using testing::ToolSetup;

// A case that needs root is skipped, not failed, when the test runs as another user.
enum class Needs { kNothing, kRoot };

// What the test does to the scratch folder while the tool is held up writing
// the FIFO "paced", which the test itself reads, so that the change comes at
// a known point of the run: after the outputs were opened, before the commit.
enum class Meanwhile {
  // No FIFO "paced" is made, and the tool runs without being held up.
  kNothing,
  // The frames must follow the folder the tool opened, now called png.orig, and not the name png:
  // the case expects them there and the victim's file unchanged.
  kFolderSwappedForLink,    // png moved to png.orig, a link to victim put at png
  // For a png that did not exist when the run began. The tool must not take the link for the
  // folder it meant to make, so the run fails with status 1 and the victim keeps its file.
  kLinkAtNewName,           // a link to victim put at png
  // Afterwards the private folder's name leads to victim and the folder itself is called "moved".
  // The frames must still reach png, and the clean-up must not follow the link into victim; both
  // leftovers stay behind and are listed in the case.
  kPrivateFolderExchanged,  // the private folder and a link to victim swap names
  // With the GIF, written only once the others are finished and checked, going
  // to "paced" (200 frames, so that it outgrows the FIFO): a change that only
  // the renames meet.
  kFolderMadeAppendOnly,  // d made append-only (root)
  // Entries of an append-only folder cannot be removed, so the private folder has to stay. The run
  // still succeeds, because the frames go into top/fr, which is not append-only itself.
  kParentMadeAppendOnly,  // top, which holds the private folder beside top/fr (root)
  // The case has further outputs, png and a, whose old contents must be back in place once this
  // rename has failed.
  kFileMadeImmutable,     // b/r made immutable (root), so that its rename fails
  // A rename onto a mount point fails. The bind mount also makes `a` show the contents of host,
  // which is why both are expected as old bytes.
  kFileBoundOver,         // host bound on a (root)
  // Arrives while the GIF is still being written, so no rename may happen: status 128 + 10 = 138,
  // with the old files kept.
  kUserSignal,            // SIGUSR1 sent to the tool
};

// One run of the tool: what lies in the scratch folder before it, how it is started and disturbed,
// and what must hold afterwards. Each member has a default, so a case names only what differs from
// a plain run that succeeds, prints nothing and leaves an empty folder. Designated initializers
// must follow the order of the members here, so moving a member means reordering the cases that
// name it.
struct OutputCase {
  const char* what = "";
  std::vector<Thing> things = {};
  // "@" the scratch folder, "#" /dev/fd/N of a pipe read by a child process.
  std::vector<std::string> arguments = {};
  // 0 sends none. The run has to be long enough to be still writing when the signal comes, which
  // is why these cases ask for 100000 frames.
  int signal = 0;                    // sent once the run is writing
  // The first write then raises SIGPIPE, which ends the run with 128 + 13 = 141.
  bool closed_pipe = false;          // standard output is a pipe whose reader has gone
  // Together with closed_pipe: the write now fails with an error instead of a signal, and the run
  // must end with status 1 and a message.
  bool ignored_pipe_signal = false;  // SIGPIPE ignored, as a parent may leave it
  // Standard error is closed as well, so the test does not look at the messages of such a run.
  bool closed_streams = false;
  // 0 for success, 1 for an output that cannot be written, 2 for a command line or message that is
  // refused, 203 for the program's own failure, and 128 plus the signal's number after a signal,
  // such as 143 for SIGTERM (15).
  int status = 0;
  bool signalled = false;
  // Every entry in the scratch folder afterwards: "old 600" (the old bytes),
  // "new 644" (other bytes), "fifo", "link -> x", "folder", "device 1,3".
  std::map<std::string, std::string> after = {};
  // -1 where the case has no such reader, 0 where there is one that must get nothing. The FIFO
  // "paced" does not count here, as ReadPaced empties it and not a reader of the scene.
  long read = -1;            // bytes the FIFO's or the pipe's reader got
  // Looked for only with status 1 or 2. Left empty it matches whatever the line says, so such a
  // case checks just the form of the line.
  std::string message = {};  // a part of the one line on standard error
  Needs needs = Needs::kNothing;
  // Run as a user who is not root: as root, the tool runs as nobody.
  bool unprivileged = false;
  // Anything but kNothing makes the FIFO "paced" before the tool starts, so one of the arguments
  // must name "@/paced" for the change to happen: it is made when the first bytes arrive there.
  Meanwhile meanwhile = Meanwhile::kNothing;
  // What Scene::Attributes shows for some of the entries afterwards.
  std::map<std::string, std::string> attributes = {};
  // Unlike closed_streams, this leaves standard error open, so the message about the closed input
  // can be checked.
  bool closed_input = false;        // standard input alone closed
  std::string standard_input = {};  // "@/x": standard input reads x
};

// File names on Linux usually end at 255 bytes, so this one is valid but leaves room for only five
// more characters: a temporary name made by adding a longer suffix to it would be refused. It must
// be defined before kCases, whose initializers use it, because objects in one file are initialized
// in order.
const std::string kLongName(250, 'n');

// A raw frame is 64000 bytes and an RGB frame three times that, so two frames give a reader 128000
// or 384000. In `after`, "new 600" is a replaced file that kept the mode of the old one and "new
// 644" a file made afresh. Where a fault must be found before the run, or the run must stop early,
// the frame count is large, up to 1000000000000: a tool that recorded so many frames first would
// not finish in reasonable time.
const OutputCase kCases[] = {
    {.what = "a new file",
     .arguments = {"--frames", "2", "--raw", "@/new.raw"},
     .after = {{"new.raw", "new 644"}}},
    {.what = "an existing file keeps its permission bits",
     .things = {{Make::kOldFile, "old.raw"}},
     .arguments = {"--frames", "2", "--raw", "@/old.raw"},
     .after = {{"old.raw", "new 600"}}},
    {.what = "a 250-character name",
     .arguments = {"--frames", "1", "--raw", "@/" + kLongName},
     .after = {{kLongName, "new 644"}}},
    {.what = "a FIFO read by a child process",
     .things = {{Make::kFifo, "fifo"}},
     .arguments = {"--frames", "2", "--raw", "@/fifo"},
     .after = {{"fifo", "fifo"}},
     .read = 128000},
    {.what = "/dev/fd/N of a pipe", .arguments = {"--frames", "2", "--rgb", "#"}, .read = 384000},
    {.what = "a symbolic link to a file is replaced, its target kept",
     .things = {{Make::kOldFile, "target"}, {Make::kSymlink, "link", "target"}},
     .arguments = {"--frames", "2", "--raw", "@/link"},
     .after = {{"link", "new 600"}, {"target", "old 600"}}},
    {.what = "a symbolic link to a FIFO is written through",
     .things = {{Make::kFifo, "fifo"}, {Make::kSymlink, "link", "fifo"}},
     .arguments = {"--frames", "2", "--raw", "@/link"},
     .after = {{"fifo", "fifo"}, {"link", "link -> fifo"}},
     .read = 128000},
    {.what = "a folder",
     .things = {{Make::kFolder, "dir"}, {Make::kOldFile, "dir/keep"}},
     .arguments = {"--frames", "2", "--raw", "@/dir"},
     .status = 1,
     .after = {{"dir", "folder"}, {"dir/keep", "old 600"}}},
    {.what = "a missing folder",
     .arguments = {"--frames", "2", "--gif", "@/missing/x.gif"},
     .status = 1},
    {.what = "an unwritable folder",
     .things = {{Make::kUnwritableFolder, "ro"}},
     .arguments = {"--frames", "2", "--raw", "@/ro/x.raw"},
     .status = 1,
     .after = {{"ro", "folder"}},
     .unprivileged = true},
    {.what = "an unwritable folder for --png",
     .things = {{Make::kUnwritableFolder, "ro"}},
     .arguments = {"--frames", "2", "--png", "@/ro/png"},
     .status = 1,
     .after = {{"ro", "folder"}},
     .unprivileged = true},
    {.what = "--png into a folder that may be written into but not read",
     .things = {{Make::kWriteOnlyFolder, "png"}},
     .arguments = {"--frames", "2", "--png", "@/png"},
     .after = {{"png", "folder"},
               {"png/frame_000000.png", "new 644"},
               {"png/frame_000001.png", "new 644"}},
     .unprivileged = true},
    {.what = "a full file system",
     .things = {{Make::kSmallFileSystem, "small"}, {Make::kOldFile, "small/old.raw"}},
     .arguments = {"--frames", "3", "--palette", "@/small/p", "--raw", "@/small/old.raw"},
     .status = 1,
     .after = {{"small", "folder"}, {"small/old.raw", "old 600"}}},
    {.what = "a device node of our own",
     .things = {{Make::kNullDevice, "null"}},
     .arguments = {"--frames", "2", "--raw", "@/null"},
     .after = {{"null", "device 1,3"}},
     .needs = Needs::kRoot},
    {.what = "a full device among several outputs",
     .things = {{Make::kFullDevice, "full"}, {Make::kOldFile, "old.gif"}},
     .arguments = {"--frames", "2", "--gif", "@/old.gif", "--raw", "@/full", "--png", "@/png"},
     .status = 1,
     .after = {{"full", "device 1,7"}, {"old.gif", "old 600"}},
     .needs = Needs::kRoot},
    {.what = "one output failing among several",
     .things = {{Make::kFileSizeLimit, ""}, {Make::kOldFile, "p"}},
     .arguments = {"--frames", "3", "--palette", "@/p", "--raw", "@/r"},
     .status = 1,
     .after = {{"p", "old 600"}}},
    {.what = "a GIF to a pipe whose images cannot wait on disk",
     .things = {{Make::kFileSizeLimit, ""}},
     .arguments = {"--frames", "300", "--scale", "3", "--gif", "#"},
     .status = 1,
     .read = 0,
     .message = "cannot write the temporary file in "},
    {.what = "named temporaries where unnamed ones cannot be linked in",
     .things = {{Make::kNoUnnamedFiles, ""}, {Make::kOldFile, "old.raw"}},
     .arguments = {"--frames", "2", "--raw", "@/old.raw", "--gif", "@/new.gif"},
     .after = {{"old.raw", "new 600"}, {"new.gif", "new 644"}},
     .needs = Needs::kRoot},
    {.what = "named temporaries removed when a signal comes",
     .things = {{Make::kNoUnnamedFiles, ""}, {Make::kOldFile, "old.raw"}},
     .arguments = {"--frames", "100000", "--raw", "@/old.raw", "--gif", "@/new.gif"},
     .signal = SIGTERM,
     .status = 143,
     .signalled = true,
     .after = {{"old.raw", "old 600"}},
     .needs = Needs::kRoot},
    {.what = "named temporaries removed when an output fails",
     .things = {{Make::kNoUnnamedFiles, ""},
                {Make::kFileSizeLimit, ""},
                {Make::kOldFile, "old.raw"}},
     .arguments = {"--frames", "3", "--gif", "@/new.gif", "--raw", "@/old.raw"},
     .status = 1,
     .after = {{"old.raw", "old 600"}},
     .needs = Needs::kRoot},
    {.what = "the program's own failure",
     .things = {{Make::kOldFile, "old.raw"},
                {Make::kFolder, "png"},
                {Make::kOldFile, "png/frame_000000.png"},
                {Make::kFifo, "fifo"}},
     .arguments = {"--free-store", "0", "--raw", "@/old.raw", "--png", "@/png", "--gif",
                   "@/new.gif", "--rgb", "@/fifo"},
     .status = 203,
     .after = {{"old.raw", "old 600"},
               {"png", "folder"},
               {"png/frame_000000.png", "old 600"},
               {"fifo", "fifo"}},
     .read = 0},
    {.what = "descriptors 0, 1 and 2 closed at the start",
     .things = {{Make::kFifo, "fifo"}},
     .arguments = {"--free-store", "0", "--raw", "@/fifo"},
     .closed_streams = true,
     .status = 203,
     .after = {{"fifo", "fifo"}},
     .read = 0},
    {.what = "a closed pipe on standard output",
     .things = {{Make::kOldFile, "old.gif"}},
     .arguments = {"--frames", "100", "--gif", "@/old.gif", "--raw", "-"},
     .closed_pipe = true,
     .status = 141,
     .signalled = true,
     .after = {{"old.gif", "old 600"}}},
    {.what = "a closed pipe on standard output with SIGPIPE ignored",
     .things = {{Make::kOldFile, "old.gif"}},
     .arguments = {"--frames", "100", "--gif", "@/old.gif", "--raw", "-"},
     .closed_pipe = true,
     .ignored_pipe_signal = true,
     .status = 1,
     .after = {{"old.gif", "old 600"}}},
    {.what = "an export to a standard output closed at the start",
     .things = {{Make::kOldFile, "old.gif"}},
     .arguments = {"--frames", "2", "--gif", "@/old.gif", "--raw", "-"},
     .closed_streams = true,
     .status = 1,
     .after = {{"old.gif", "old 600"}}},
    {.what = "two spellings of one file",
     .things = {{Make::kOldFile, "a"}},
     .arguments = {"--raw", "@/a", "--gif", "@/./a"},
     .status = 2,
     .after = {{"a", "old 600"}}},
    {.what = "a still that is also a frame of --png",
     .arguments = {"--frames", "2", "--png", "@/png", "--still", "@/png/frame_000001.png"},
     .status = 2},
    {.what = "an empty name", .arguments = {"--frames", "2", "--raw", ""}, .status = 2},
    {.what = "--png into a folder that holds other files",
     .things = {{Make::kFolder, "png"},
                {Make::kOldFile, "png/frame_000001.png"},
                {Make::kOldFile, "png/notes"}},
     .arguments = {"--frames", "2", "--png", "@/png"},
     .after = {{"png", "folder"},
               {"png/frame_000000.png", "new 644"},
               {"png/frame_000001.png", "new 600"},
               {"png/notes", "old 600"}}},
    {.what = "--png with a trailing slash makes its folder",
     .arguments = {"--frames", "1", "--png", "@/frames/"},
     .after = {{"frames", "folder"}, {"frames/frame_000000.png", "new 644"}}},
    {.what = "--png with two trailing slashes",
     .arguments = {"--frames", "1", "--png", "@/frames//"},
     .after = {{"frames", "folder"}, {"frames/frame_000000.png", "new 644"}}},
    {.what = "--png with dot components",
     .arguments = {"--frames", "1", "--png", "@/./frames/."},
     .after = {{"frames", "folder"}, {"frames/frame_000000.png", "new 644"}}},
    {.what = "--png into a folder named with a trailing slash",
     .things = {{Make::kFolder, "frames"}},
     .arguments = {"--frames", "1", "--png", "@/frames/"},
     .after = {{"frames", "folder"}, {"frames/frame_000000.png", "new 644"}}},
    {.what = "--png through a symbolic link to a folder",
     .things = {{Make::kFolder, "real"}, {Make::kSymlink, "png", "real"}},
     .arguments = {"--frames", "1", "--png", "@/png"},
     .after = {{"png", "link -> real"}, {"real", "folder"}, {"real/frame_000000.png", "new 644"}}},
    {.what = "--png through a symbolic link that leads nowhere",
     .things = {{Make::kSymlink, "png", "nowhere"}},
     .arguments = {"--frames", "1", "--png", "@/png"},
     .status = 1,
     .after = {{"png", "link -> nowhere"}},
     .message = "is a symbolic link that leads to no folder"},
    {.what = "--png q and --png q/ are one folder",
     .arguments = {"--frames", "1", "--png", "@/q", "--png", "@/q/"},
     .status = 2,
     .message = "/q and --png "},
    {.what = "--raw q and --png q/ are one name",
     .arguments = {"--frames", "1", "--raw", "@/q", "--png", "@/q/"},
     .status = 2,
     .message = "are the same file"},
    {.what = "two new names through a bind mount",
     .things = {{Make::kFolder, "a"}, {Make::kBindMount, "b", "a"}},
     .arguments = {"--frames", "1", "--raw", "@/a/q", "--palette", "@/b/q"},
     .status = 2,
     .after = {{"a", "folder"}, {"b", "folder"}},
     .message = "are the same file",
     .needs = Needs::kRoot},
    {.what = "--png into a folder mounted on its own, whose parent a rename cannot reach",
     .things = {{Make::kFolder, "src"}, {Make::kBindMount, "png", "src"}},
     .arguments = {"--frames", "1", "--png", "@/png"},
     .after = {{"png", "folder"},
               {"png/frame_000000.png", "new 644"},
               {"src", "folder"},
               {"src/frame_000000.png", "new 644"}},
     .needs = Needs::kRoot},
    {.what = "a block device",
     .things = {{Make::kBlockDevice, "disk"}},
     .arguments = {"--frames", "1", "--raw", "@/disk"},
     .status = 1,
     .after = {{"disk", "block device"}},
     .message = "is a block device",
     .needs = Needs::kRoot},
    {.what = "a folder at a frame's name, found before the run",
     .things = {{Make::kFolder, "png"}, {Make::kFolder, "png/frame_000001.png"}},
     .arguments = {"--frames", "20000", "--png", "@/png"},
     .status = 1,
     .after = {{"png", "folder"}, {"png/frame_000001.png", "folder"}},
     .message = "frame_000001.png is a folder"},
    {.what = "a FIFO at a frame's name, found before the run",
     .things = {{Make::kFolder, "png"}, {Make::kFifo, "png/frame_000100.png"}},
     .arguments = {"--frames", "20000", "--png", "@/png"},
     .status = 1,
     .after = {{"png", "folder"}, {"png/frame_000100.png", "fifo"}},
     .read = 0,
     .message = "frame_000100.png is not a regular file"},
    {.what = "an immutable file, found before the run",
     .things = {{Make::kOldFile, "old.raw"}, {Make::kImmutable, "old.raw"}},
     .arguments = {"--frames", "20000", "--palette", "@/old.raw"},
     .status = 1,
     .after = {{"old.raw", "old 600"}},
     .message = "old.raw is immutable",
     .needs = Needs::kRoot},
    {.what = "an append-only frame, found before the run",
     .things = {{Make::kFolder, "png"},
                {Make::kOldFile, "png/frame_000001.png"},
                {Make::kAppendOnly, "png/frame_000001.png"}},
     .arguments = {"--frames", "20000", "--png", "@/png"},
     .status = 1,
     .after = {{"png", "folder"}, {"png/frame_000001.png", "old 600"}},
     .message = "frame_000001.png is append-only",
     .needs = Needs::kRoot},
    {.what = "another user's file in a sticky folder, found before the run",
     .things = {{Make::kStickyFolder, "shared"}, {Make::kOldFile, "shared/old.raw"}},
     .arguments = {"--frames", "20000", "--palette", "@/shared/old.raw"},
     .status = 1,
     .after = {{"shared", "folder"}, {"shared/old.raw", "old 600"}},
     .message = "belongs to another user",
     .needs = Needs::kRoot,
     .unprivileged = true},
    {.what = "the folder swapped for a link while --png runs",
     .things = {{Make::kFolder, "png"},
                {Make::kFolder, "victim"},
                {Make::kOldFile, "victim/frame_000000.png"}},
     .arguments = {"--frames", "2", "--png", "@/png", "--raw", "@/paced"},
     .after = {{"png", "link -> victim"},
               {"png.orig", "folder"},
               {"png.orig/frame_000000.png", "new 644"},
               {"png.orig/frame_000001.png", "new 644"},
               {"victim", "folder"},
               {"victim/frame_000000.png", "old 600"},
               {"paced", "fifo"}},
     .meanwhile = Meanwhile::kFolderSwappedForLink},
    {.what = "a link put at the new folder's name while --png runs",
     .things = {{Make::kFolder, "victim"}, {Make::kOldFile, "victim/frame_000000.png"}},
     .arguments = {"--frames", "2", "--png", "@/png", "--raw", "@/paced"},
     .status = 1,
     .after = {{"png", "link -> victim"},
               {"victim", "folder"},
               {"victim/frame_000000.png", "old 600"},
               {"paced", "fifo"}},
     .message = "something other than a folder has appeared at its name",
     .meanwhile = Meanwhile::kLinkAtNewName},
    {.what = "the private folder exchanged for a link while --png runs",
     .things = {{Make::kFolder, "png"},
                {Make::kFolder, "victim"},
                {Make::kOldFile, "victim/frame_000000.png"}},
     .arguments = {"--frames", "2", "--png", "@/png", "--raw", "@/paced"},
     .after = {{".adcrawl-capture-*", "link -> victim"},
               {"moved", "folder"},
               {"png", "folder"},
               {"png/frame_000000.png", "new 644"},
               {"png/frame_000001.png", "new 644"},
               {"victim", "folder"},
               {"victim/frame_000000.png", "old 600"},
               {"paced", "fifo"}},
     .meanwhile = Meanwhile::kPrivateFolderExchanged},
    {.what = "the message file as an output",
     .things = {{Make::kOldFile, "ad.txt"}},
     .arguments = {"--message", "@/ad.txt", "--gif", "@/ad.txt"},
     .status = 2,
     .after = {{"ad.txt", "old 600"}},
     .message = "--message "},
    {.what = "the message file through a link as an output",
     .things = {{Make::kOldFile, "ad.txt"}, {Make::kSymlink, "link.txt", "ad.txt"}},
     .arguments = {"--frames", "1", "--message", "@/link.txt", "--raw", "@/ad.txt"},
     .status = 2,
     .after = {{"ad.txt", "old 600"}, {"link.txt", "link -> ad.txt"}},
     .message = "are the same file"},
    {.what = "the message file as a frame of --png",
     .things = {{Make::kFolder, "fr"}, {Make::kOldFile, "fr/frame_000000.png"}},
     .arguments = {"--frames", "2", "--message", "@/fr/frame_000000.png", "--png", "@/fr"},
     .status = 2,
     .after = {{"fr", "folder"}, {"fr/frame_000000.png", "old 600"}},
     .message = "is one of the frames --png "},
    {.what = "a link to the message file at a frame's name",
     .things = {{Make::kOldFile, "ad.txt"},
                {Make::kFolder, "fr"},
                {Make::kSymlink, "fr/frame_000000.png", "../ad.txt"}},
     .arguments = {"--frames", "1", "--message", "@/ad.txt", "--png", "@/fr"},
     .status = 2,
     .after = {{"ad.txt", "old 600"},
               {"fr", "folder"},
               {"fr/frame_000000.png", "link -> ../ad.txt"}},
     .message = "is one of the frames --png "},
    {.what = "a hard link to the message file at a frame's name",
     .things = {{Make::kOldFile, "ad.txt"},
                {Make::kFolder, "fr"},
                {Make::kHardLink, "fr/frame_000001.png", "ad.txt"}},
     .arguments = {"--frames", "2", "--message", "@/ad.txt", "--png", "@/fr"},
     .status = 2,
     .after = {{"ad.txt", "old 600"}, {"fr", "folder"}, {"fr/frame_000001.png", "old 600"}},
     .message = "is one of the frames --png "},
    {.what = "the message on standard input as an output",
     .things = {{Make::kOldFile, "ad.txt"}},
     .arguments = {"--frames", "1", "--message", "-", "--raw", "@/ad.txt"},
     .status = 2,
     .after = {{"ad.txt", "old 600"}},
     .message = "--message - and --raw ",
     .standard_input = "@/ad.txt"},
    {.what = "a closed standard input read as /proc/self/fd/0",
     .arguments = {"--frames", "1", "--message", "/proc/self/fd/0", "--raw", "@/r"},
     .status = 2,
     .message = "cannot read the message from standard input: it is closed",
     .closed_input = true},
    {.what = "a closed standard input read as /dev/stdin",
     .arguments = {"--frames", "1", "--message", "/dev/stdin", "--raw", "@/r"},
     .status = 2,
     .message = "cannot read the message from standard input: it is closed",
     .closed_input = true},
    {.what = "a still of an early frame stops the run after it",
     .arguments = {"--frames", "1000000000000", "--still", "@/s.png", "--still-frame", "3"},
     .after = {{"s.png", "new 644"}}},
    {.what = "a still of the last frame that can be recorded is the only one run for",
     .arguments = {"--skip", "1000000000000", "--frames", "1000000000000", "--still", "@/s.png",
                   "--still-frame", "1999999999999"},
     .after = {{"s.png", "new 644"}}},
    {.what = "the palette and the icon alone stop the run after the first frame",
     .arguments = {"--frames", "1000000000000", "--skip", "5", "--palette", "@/p", "--icon",
                   "@/i.png"},
     .after = {{"i.png", "new 644"}, {"p", "new 644"}}},
    {.what = "the icon and the palette beside a late still run only for the still",
     .arguments = {"--skip", "1000000000000", "--frames", "1000000000000", "--icon", "@/i.png",
                   "--palette", "@/p", "--still", "@/s.png", "--still-frame", "1999999999999"},
     .after = {{"i.png", "new 644"}, {"p", "new 644"}, {"s.png", "new 644"}}},
    {.what = "a file bound on an output's name, found before the run",
     .things = {{Make::kOldFile, "host.gif"},
                {Make::kBindMount, "out.gif", "host.gif"},
                {Make::kOldFile, "a.raw"}},
     .arguments = {"--frames", "20000", "--raw", "@/a.raw", "--gif", "@/out.gif"},
     .status = 1,
     .after = {{"a.raw", "old 600"}, {"host.gif", "old 600"}, {"out.gif", "old 600"}},
     .message = "out.gif is a mount point",
     .needs = Needs::kRoot},
    {.what = "a file bound on a frame's name, found before the run",
     .things = {{Make::kOldFile, "host"},
                {Make::kFolder, "png"},
                {Make::kBindMount, "png/frame_000001.png", "host"}},
     .arguments = {"--frames", "20000", "--png", "@/png"},
     .status = 1,
     .after = {{"host", "old 600"}, {"png", "folder"}, {"png/frame_000001.png", "old 600"}},
     .message = "frame_000001.png is a mount point",
     .needs = Needs::kRoot},
    {.what = "a folder made append-only while the run writes",
     .things = {{Make::kFolder, "d"}, {Make::kOldFile, "d/r"}},
     .arguments = {"--frames", "200", "--raw", "@/d/r", "--gif", "@/paced"},
     .status = 1,
     .after = {{"d", "folder"}, {"d/r", "old 600"}, {"paced", "fifo"}},
     .message = "is append-only",
     .needs = Needs::kRoot,
     .meanwhile = Meanwhile::kFolderMadeAppendOnly},
    {.what = "the parent of DIR made append-only while the run writes keeps the private folder",
     .things = {{Make::kFolder, "top"}, {Make::kFolder, "top/fr"}},
     .arguments = {"--frames", "2", "--scale", "16", "--png", "@/top/fr", "--gif", "@/paced"},
     .after = {{"top", "folder"},
               {"top/.adcrawl-capture-*", "folder"},
               {"top/fr", "folder"},
               {"top/fr/frame_000000.png", "new 644"},
               {"top/fr/frame_000001.png", "new 644"},
               {"paced", "fifo"}},
     .needs = Needs::kRoot,
     .meanwhile = Meanwhile::kParentMadeAppendOnly},
    {.what = "a file bound on an output's name while the run writes",
     .things = {{Make::kOldFile, "host"}, {Make::kOldFile, "a"}, {Make::kFolder, "png"}},
     .arguments = {"--frames", "200", "--png", "@/png", "--raw", "@/a", "--gif", "@/paced"},
     .status = 1,
     .after = {{"a", "old 600"}, {"host", "old 600"}, {"png", "folder"}, {"paced", "fifo"}},
     .message = "a is a mount point",
     .needs = Needs::kRoot,
     .meanwhile = Meanwhile::kFileBoundOver},
    {.what = "a rename that fails takes back those before it",
     .things = {{Make::kFolder, "png"},
                {Make::kOldFile, "png/frame_000000.png"},
                {Make::kOldFile, "a"},
                {Make::kFolder, "b"},
                {Make::kOldFile, "b/r"}},
     .arguments = {"--frames", "200", "--png", "@/png", "--raw", "@/a", "--raw", "@/b/r", "--gif",
                   "@/paced"},
     .status = 1,
     .after = {{"png", "folder"},
               {"png/frame_000000.png", "old 600"},
               {"a", "old 600"},
               {"b", "folder"},
               {"b/r", "old 600"},
               {"paced", "fifo"}},
     .message = "b/r is immutable",
     .needs = Needs::kRoot,
     .meanwhile = Meanwhile::kFileMadeImmutable},
    {.what = "SIGUSR1 just before the renames",
     .things = {{Make::kFolder, "png"},
                {Make::kOldFile, "png/frame_000000.png"},
                {Make::kOldFile, "a"}},
     .arguments = {"--frames", "200", "--png", "@/png", "--raw", "@/a", "--gif", "@/paced"},
     .status = 138,
     .signalled = true,
     .after = {{"png", "folder"},
               {"png/frame_000000.png", "old 600"},
               {"a", "old 600"},
               {"paced", "fifo"}},
     .meanwhile = Meanwhile::kUserSignal},
    {.what = "frames in a set-group-ID folder get its group",
     .things = {{Make::kSharedFolder, "png"}},
     .arguments = {"--frames", "1", "--png", "@/png"},
     .after = {{"png", "folder"}, {"png/frame_000000.png", "new 644"}},
     .needs = Needs::kRoot,
     .attributes = {{"png/frame_000000.png", "uid 0 gid 65534"}}},
    {.what = "frames in a set-group-ID folder of a group not ours get its group",
     .things = {{Make::kSharedFolder, "png", "1"}},
     .arguments = {"--frames", "1", "--png", "@/png"},
     .after = {{"png", "folder"}, {"png/frame_000000.png", "new 644"}},
     .needs = Needs::kRoot,
     .unprivileged = true,
     .attributes = {{"png/frame_000000.png", "uid 65534 gid 1"}}},
    {.what = "frames in a folder with a default ACL get the mode it gives",
     .things = {{Make::kFolder, "png"}, {Make::kDefaultAcl, "png"}},
     .arguments = {"--frames", "1", "--png", "@/png"},
     .after = {{"png", "folder"}, {"png/frame_000000.png", "new 664"}}},
    {.what = "a replaced frame keeps its owner, mode and attributes",
     .things = {{Make::kFolder, "png"},
                {Make::kOldFile, "png/frame_000000.png"},
                {Make::kOwnedByNobody, "png/frame_000000.png"},
                {Make::kExtendedAttribute, "png/frame_000000.png"}},
     .arguments = {"--frames", "2", "--png", "@/png"},
     .after = {{"png", "folder"},
               {"png/frame_000000.png", "new 600"},
               {"png/frame_000001.png", "new 644"}},
     .needs = Needs::kRoot,
     .attributes = {{"png/frame_000000.png", "uid 65534 gid 0 user.note"},
                    {"png/frame_000001.png", "uid 0 gid 0"}}},
    {.what = "a folder made in a set-group-ID folder is made as mkdir makes it",
     .things = {{Make::kSharedFolder, "shared"}, {Make::kDefaultAcl, "shared"}},
     .arguments = {"--frames", "1", "--png", "@/shared/png"},
     .after = {{"shared", "folder"},
               {"shared/png", "folder"},
               {"shared/png/frame_000000.png", "new 664"}},
     .needs = Needs::kRoot,
     .attributes = {{"shared/png", "uid 0 gid 65534 setgid default-acl"},
                    {"shared/png/frame_000000.png", "uid 0 gid 65534"}}},
};

// How a run ended by `signal` must look from outside. The status is 128 plus the signal's number
// in each entry, as SIGINT (2) gives 130. `signalled` differs: it is false for the signals whose
// default action dumps core, such as SIGQUIT, SIGXCPU and SIGSEGV, and true for those that merely
// terminate. A signal added to the table has to be placed by that rule.
struct Ending {
  int signal;
  int status;
  bool signalled;
};

// The same long run ended by each signal: nothing of it may remain.
const Ending kSignalEndings[] = {
    {SIGINT, 130, true},
    {SIGTERM, 143, true},
    {SIGHUP, 129, true},
    {SIGQUIT, 131, false},
    {SIGXFSZ, 153, false},
    {SIGXCPU, 152, false},
    {SIGPIPE, 141, true},
    {SIGUSR1, 138, true},
    {SIGUSR2, 140, true},
    {SIGALRM, 142, true},
    {SIGRTMIN, 128 + SIGRTMIN, true},
    // The signals of a fault, sent by another process: no fault of the tool's.
    {SIGSEGV, 139, false},
    {SIGBUS, 135, false},
    {SIGILL, 132, false},
    {SIGFPE, 136, false},
    {SIGABRT, 134, false},
    {SIGTRAP, 133, false},
    {SIGSYS, 159, false},
};

// Joins the table above with one case for each signal, all of them with the same files and
// arguments. The old frame and the old raw file must survive unchanged, and the exact comparison
// of the folder shows a temporary file left behind.
std::vector<OutputCase> AllCases() {
  std::vector<OutputCase> cases(std::begin(kCases), std::end(kCases));
  for (const Ending& ending : kSignalEndings) {
    // With 100000 frames the run is still writing when the signal is sent; a short one could end
    // first, with status 0.
    cases.push_back(
        {.what = strsignal(ending.signal),
         .things = {{Make::kOldFile, "old.raw"},
                    {Make::kFolder, "png"},
                    {Make::kOldFile, "png/frame_000000.png"}},
         .arguments = {"--frames", "100000", "--png", "@/png", "--raw", "@/old.raw"},
         .signal = ending.signal,
         .status = ending.status,
         .signalled = ending.signalled,
         .after = {
             {"old.raw", "old 600"}, {"png", "folder"}, {"png/frame_000000.png", "old 600"}}});
  }
  return cases;
}

// Checks both streams by the expected status. A run that fails with 1 or 2 must explain itself in
// one line; after success, a signal or the program's own failure standard error must be empty.
void ExpectMessages(const OutputCase& c, const ToolRun& run) {
  if (c.closed_streams) {
    return;
  }
  if (c.status == 1 || c.status == 2) {
    // Searching backwards from position 0 can match only at the very start, so this asks whether
    // the text begins with the prefix.
    EXPECT_EQ(run.err.rfind("adcrawl-capture: ", 0), 0U) << run.err;
    // One line end in all: a second message, or a file name printed with a raw line end in it,
    // would raise the count.
    EXPECT_EQ(std::count(run.err.begin(), run.err.end(), '\n'), 1) << run.err;
    EXPECT_NE(run.err.find(c.message), std::string::npos) << run.err;
  } else {
    EXPECT_EQ(run.err, "");
  }
  // After the program's own failure standard output is not checked, and with closed_pipe it went
  // into the test's own pipe.
  if (c.status != 203 && !c.closed_pipe) {
    EXPECT_EQ(run.out, "");
  }
}

// Makes the one change a case asks for; ReadPaced calls it once, while the tool is held up. The
// names used here, such as d, top, b/r, host and victim, are fixed, so a case that chooses a
// change must create them among its things.
void Change(Meanwhile meanwhile, Scene& scene, const ToolProcess& tool) {
  namespace fs = std::filesystem;
  const std::string root = scene.prefix();
  switch (meanwhile) {
    case Meanwhile::kNothing:
      return;
    case Meanwhile::kFolderMadeAppendOnly:
      // False sets the append-only flag, true the immutable one, as for b/r below.
      EXPECT_TRUE(scene.SetFlag("d", false));
      return;
    case Meanwhile::kParentMadeAppendOnly:
      EXPECT_TRUE(scene.SetFlag("top", false));
      return;
    case Meanwhile::kFileMadeImmutable:
      EXPECT_TRUE(scene.SetFlag("b/r", true));
      return;
    case Meanwhile::kFileBoundOver:
      EXPECT_TRUE(scene.BindMount("host", "a"));
      return;
    case Meanwhile::kUserSignal:
      // The tool is still blocked on the FIFO or about to be, so the signal reaches it before it
      // can begin the renames.
      tool.Signal(SIGUSR1);
      return;
    case Meanwhile::kFolderSwappedForLink:
      // Moving the folder leaves the tool's open descriptor pointing at it under its new name;
      // only then is the name png free for the link.
      fs::rename(root + "png", root + "png.orig");
      // The target is relative and so is resolved from the scratch folder, where the link lies;
      // the cases expect it in that form, "link -> victim".
      fs::create_directory_symlink("victim", root + "png");
      return;
    case Meanwhile::kLinkAtNewName:
      fs::create_directory_symlink("victim", root + "png");
      return;
    case Meanwhile::kPrivateFolderExchanged:
      // The link is first made under a spare name, because RENAME_EXCHANGE needs both names to
      // exist. It then swaps the two in one step, so there is no moment at which the private
      // folder's name is missing.
      fs::create_directory_symlink("victim", root + "moved");
      for (const auto& entry : fs::directory_iterator(root)) {
        // Only the start of the private folder's name is known here, so it is found by its prefix;
        // the cases write the rest as "*".
        if (entry.path().filename().string().rfind(kTemporaryPrefix, 0) == 0) {
          ASSERT_EQ(::renameat2(AT_FDCWD, entry.path().c_str(), AT_FDCWD, (root + "moved").c_str(),
                                RENAME_EXCHANGE),
                    0);
          // Stops at the first match: the exchange has just altered the folder being listed.
          return;
        }
      }
      // Without a private folder nothing was tested, so the case must not pass by accident.
      ADD_FAILURE() << "no private folder to exchange";
  }
}

// Makes the FIFO and opens it for reading with room for one page, before the
// tool starts: once the tool runs, it may fill the larger room a FIFO opens
// with before the room is cut, and then the cut fails.
void OpenPaced(const std::string& fifo, UniqueFd& reader) {
  // A failed ASSERT only leaves this function, so the caller wraps the call in
  // ASSERT_NO_FATAL_FAILURE to end the test as well.
  ASSERT_EQ(::mkfifo(fifo.c_str(), 0644), 0);
  // Opening a FIFO for reading normally waits for a writer, and the tool that will write has not
  // started yet; O_NONBLOCK makes the open return at once. O_CLOEXEC keeps the read end out of the
  // tool, which would otherwise be a reader of its own FIFO.
  reader = UniqueFd(::open(fifo.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC));
  ASSERT_TRUE(reader.valid());
  // One page: whatever the tool writes beyond twice that waits for the change.
  const long page = ::sysconf(_SC_PAGESIZE);
  // The call returns the size really set, which the kernel may round up, so comparing it with the
  // page makes sure the FIFO is no larger than asked.
  ASSERT_EQ(::fcntl(reader.get(), F_SETPIPE_SZ, page), page);
}

// Reads the FIFO as the tool writes it, making the change once the first
// bytes came; ends when the tool has closed it or has ended without it.
void ReadPaced(UniqueFd reader, const ToolProcess& tool, Meanwhile meanwhile, Scene& scene) {
  // Bounds each wait, so that a tool which ends without opening the FIFO is noticed by the check
  // of Running() below and does not hang the test.
  constexpr int kPollMilliseconds = 50;
  long bytes = 0;
  char buffer[65536];
  for (;;) {
    // The result of the poll is not needed: the descriptor does not block, so the read below tells
    // the outcomes apart. It gives a positive count for data, 0 when no writer has the FIFO open,
    // and -1 when a writer has it open but it is empty.
    pollfd wait{reader.get(), POLLIN, 0};
    ::poll(&wait, 1, kPollMilliseconds);
    const ssize_t got = ::read(reader.get(), buffer, sizeof buffer);
    if (got > 0) {
      // Nothing more is read until Change returns. The tool can refill the one page and then has
      // to wait, so it cannot reach its renames before the change is complete, provided that the
      // output to "paced" is large enough.
      if (bytes == 0) {
        Change(meanwhile, scene, tool);
      }
      // Reading goes on to the end after the change; stopping here would leave the tool blocked,
      // or end it with a broken pipe.
      bytes += got;
    } else if ((got == 0 && bytes > 0) || !tool.Running()) {
      // A read of 0 before the first byte means only that the tool has not opened the FIFO yet, so
      // it counts as the end only once bytes have come. A tool that is no longer running ends the
      // loop in either case.
      break;
    }
  }
}

// A case shows as what it is about.
void PrintTo(const OutputCase& c, std::ostream* out) { *out << c.what; }

// Holds nothing shared: each case builds its own scene and starts its own tool, so the cases do
// not depend on their order.
class OutputCasesTest : public ::testing::TestWithParam<OutputCase> {};

// Builds the scene, starts the tool, disturbs it if the case says so, waits for its end and only
// then looks at the folder. The order matters: the FIFO must be open before the tool starts, the
// change or signal must come while it writes, and the entries are final only after Wait.
// Conditions that the system cannot provide lead to a skip, so a failure speaks about the tool.
TEST_P(OutputCasesTest, LeavesWhatItShould) {
  const OutputCase& c = GetParam();
  const bool root = ::geteuid() == 0;
  if (c.needs == Needs::kRoot && !root) {
    GTEST_SKIP() << "needs root";
  }
  Scene scene;
  ToolSetup setup;
  // Make may also adjust the setup, so the assignments below have to come after it. A text
  // returned here is the reason why this system cannot provide the scene.
  const std::string cannot = scene.Make(c.things, setup);
  if (!cannot.empty()) {
    GTEST_SKIP() << cannot;
  }
  // As root the permission cases would prove nothing, since root may write into an unwritable
  // folder. The tool then runs as nobody, and the scratch folder is opened to everyone so that
  // nobody can still create files in it. A test that is not run by root needs neither.
  if (c.unprivileged && root) {
    setup.user = testing::kNobody;
    ::chmod(scene.prefix().c_str(), 0777);
  }
  UniqueFd paced;
  if (c.meanwhile != Meanwhile::kNothing) {
    // Before the tool starts, so that the tool finds a FIFO with a reader at "paced" and does not
    // create a regular file there.
    ASSERT_NO_FATAL_FAILURE(OpenPaced(scene.prefix() + "paced", paced));
  }
  setup.close_standard_streams = c.closed_streams;
  setup.close_standard_input = c.closed_input;
  if (!c.standard_input.empty()) {
    // Goes through Arguments so that "@" is replaced by the scratch folder just as on the command
    // line.
    setup.stdin_path = scene.Arguments({c.standard_input}, setup).front();
  }
  setup.ignore_pipe_signal = c.ignored_pipe_signal;
  int closed_pipe[2] = {-1, -1};
  if (c.closed_pipe) {
    // With its read end closed at once the pipe has no reader from the start, so the outcome does
    // not depend on how fast the tool writes.
    ASSERT_EQ(::pipe2(closed_pipe, O_CLOEXEC), 0);
    ::close(closed_pipe[0]);
    setup.stdout_fd = closed_pipe[1];
  }
  ToolProcess tool(scene.Arguments(c.arguments, setup), setup);
  scene.Started();
  // The tool has its own copy of the write end by now; this one is no longer needed.
  if (c.closed_pipe) {
    ::close(closed_pipe[1]);
  }
  if (c.meanwhile != Meanwhile::kNothing) {
    // Hands over the descriptor, which is closed when ReadPaced returns. That is after the tool
    // has closed the FIFO or has ended, so the tool does not lose its reader midway.
    ReadPaced(std::move(paced), tool, c.meanwhile, scene);
  }
  // Waits until the tool has something open for writing in the scratch folder, since a signal sent
  // earlier would test only the start of the program. If that does not happen no signal is sent,
  // and the status below shows it.
  if (c.signal != 0 && tool.AwaitWritingUnder(scene.prefix())) {
    tool.Signal(c.signal);
  }
  const ToolRun run = tool.Wait();
  // This status comes from preparing the tool's process, not from the tool, so it says nothing
  // about the case.
  if (run.status == testing::kCannotPrepare) {
    GTEST_SKIP() << "this system would not start the tool as the case needs (" << run.err << ")";
  }
  // Compared in each case: with no reader in the scene both sides are -1.
  EXPECT_EQ(scene.JoinReaders(), c.read);
  EXPECT_EQ(run.status, c.status) << run.err;
  EXPECT_EQ(run.signalled, c.signalled);
  ExpectMessages(c, run);
  // The whole map is compared, not just the outputs named, so a forgotten temporary file or a
  // missing old one fails the case too.
  EXPECT_EQ(scene.Entries(), c.after);
  // Only the entries a case lists are looked at, as owners and attributes depend on who runs the
  // test.
  for (const auto& [name, attributes] : c.attributes) {
    EXPECT_EQ(scene.Attributes(name), attributes) << name;
  }
}

// GoogleTest accepts only letters, digits and underscores in these names, so "/dev/fd/N of a pipe"
// becomes "_dev_fd_N_of_a_pipe". The names must differ from one another: two descriptions that
// differ only in punctuation would collide.
std::string CaseName(const ::testing::TestParamInfo<OutputCase>& info) {
  std::string name;
  for (const char character : std::string(info.param.what)) {
    // isalnum is undefined for negative values, which a plain char may have, hence the cast.
    name += std::isalnum(static_cast<unsigned char>(character)) != 0 ? character : '_';
  }
  return name;
}

// AllCases returns its vector by value and ValuesIn copies the cases, so the test parameters do
// not refer to the temporary.
INSTANTIATE_TEST_SUITE_P(EveryTargetAndEveryEnding, OutputCasesTest,
                         ::testing::ValuesIn(AllCases()), CaseName);

// Short of memory at one point of the run or another, as the limit falls:
// either the run manages (with fewer threads), or it fails in one line with
// status 1 and leaves nothing, never an abort.
TEST(OutputMemoryTest, RunningOutOfMemoryFailsInOneLineAndLeavesNothing) {
#if defined(__SANITIZE_ADDRESS__)
  GTEST_SKIP() << "AddressSanitizer needs more address space than any limit here leaves";
#else
  constexpr long kKilobyte = 1024;
  int failures = 0;
  // In kilobytes, 21 limits from 60000 down to 10000. Stepping through them moves the point at
  // which memory runs out from one part of the run to another.
  for (long limit = 60'000; limit >= 10'000; limit -= 2'500) {
    SCOPED_TRACE(limit);
    // A new folder for each limit, so that what one run leaves cannot be mistaken for the work of
    // the next.
    const ScratchFolder folder;
    ToolSetup setup;
    setup.memory_bytes = limit * kKilobyte;
    const ToolRun run = RunTool(
        {"--frames", "100", "--png", folder.Path("pv"), "--gif", folder.Path("g.gif")}, setup);
    // Enough memory after all: then both outputs must be there, with nothing else beside them.
    if (run.status == 0) {
      EXPECT_EQ(folder.Names(), (std::vector<std::string>{"g.gif", "pv"}));
      continue;
    }
    ++failures;
    EXPECT_EQ(run.status, 1) << run.err;
    // An exception for lack of memory that nobody caught would abort the process; this and the
    // status rule that out.
    EXPECT_FALSE(run.signalled) << run.err;
    EXPECT_EQ(run.err.rfind("adcrawl-capture: ", 0), 0U) << run.err;
    EXPECT_EQ(std::count(run.err.begin(), run.err.end(), '\n'), 1) << run.err;
    // Neither the GIF, the folder pv nor a temporary may remain, although the run may have got as
    // far as making some of them.
    EXPECT_EQ(folder.Names(), std::vector<std::string>{});
  }
  // If each run had succeeded, the checks of a failing run would not have been made at all; a tool
  // that comes to need less memory would call for lower limits.
  EXPECT_GT(failures, 0) << "no limit was low enough to fail the run";
#endif
}

// One run is held in progress while a second one records two frames into the same folder and
// finishes. Ending the first must then remove only what belongs to it: the folder stays, with the
// frames of the second run.
TEST(OutputFolderTest, TwoCapturesIntoOneFolderKeepEachOthersFrames) {
  const ScratchFolder folder;
  // The raw file stays open, so that the wait finds the run under way.
  ToolProcess interrupted(
      {"--frames", "100000", "--png", folder.Path("shared"), "--raw", folder.Path("r")});
  // Without this wait the second run could finish before the first had begun, and the two would
  // not overlap.
  ASSERT_TRUE(interrupted.AwaitWritingUnder(folder.Path("")));
  const ToolRun finished = RunTool({"--frames", "2", "--png", folder.Path("shared")});
  EXPECT_EQ(finished.status, 0) << finished.err;
  interrupted.Signal(SIGTERM);
  // 128 + 15, for SIGTERM: the first run was really cut short and did not end by itself.
  EXPECT_EQ(interrupted.Wait().status, 143);
  // The raw file r belonged to the interrupted run and must not appear, nor may a temporary of
  // either run.
  EXPECT_EQ(folder.Names(), std::vector<std::string>{"shared"});
  std::vector<std::string> frames;
  for (const auto& entry : std::filesystem::directory_iterator(folder.Path("shared"))) {
    frames.push_back(entry.path().filename().string());
  }
  // A directory_iterator gives its entries in no particular order, so they are sorted before the
  // comparison.
  std::sort(frames.begin(), frames.end());
  EXPECT_EQ(frames, (std::vector<std::string>{"frame_000000.png", "frame_000001.png"}));
}

}  // namespace
}  // namespace adcrawl::capture
