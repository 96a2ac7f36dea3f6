// Every kind of target an output can name, every way a run can end, and what
// must hold after each, run against the built tool.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/mount.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <csignal>
#include <filesystem>
#include <fstream>
#include <map>
#include <memory>
#include <thread>

#include "tool_runner.h"

namespace adcrawl::capture {
namespace {

using testing::RunTool;
using testing::ScratchFolder;
using testing::ToolProcess;
using testing::ToolRun;
using testing::ToolSetup;

// Describe() compares a file's whole content with these bytes, so an entry reads "old" only while
// the file holds exactly these three characters; one byte more and it reads "new".
constexpr char kOld[] = "old";
// Differs from the 644 expected of files made afresh, so "new 600" in a case's `after` shows that
// the bits of the replaced file were carried over to the new one.
constexpr mode_t kOldPermissions = 0600;
// 131072 bytes. A raw frame is 64000 bytes, as the FIFO case shows with 128000 for two, so two
// frames fit and three (192000) do not. The cases that must run out of room therefore ask for
// --frames 3; a change here has to stay between those sizes.
constexpr long kSmallFileSystemBytes = 128 * 1024;

// What a case puts in the scratch folder before the run.
enum class Make {
  kOldFile,           // "old", mode 0600
  kFifo,              // with a child reading it
  kSymlink,           // to `target`
  kFolder,            // an empty folder
  kUnwritableFolder,  // mode 0555, for a user other than root
  kSmallFileSystem,   // a small tmpfs where mounting is allowed, else RLIMIT_FSIZE
  kNullDevice,        // device nodes of our own, made with mknod, as root
  kFullDevice,
  kFileSizeLimit,   // RLIMIT_FSIZE on the tool, with SIGXFSZ ignored; no name
  kNoUnnamedFiles,  // the tool sees an empty /proc/self/fd, as root; no name
};

// Things are made in list order: a folder must come before what goes into it, and a small file
// system before its files, or the mount would cover them. `target` is stored in the link as
// written, so a relative one resolves from the folder the link is in.
struct Thing {
  Make make;
  std::string name;
  std::string target = {};
};

// Permission bits do not stop root, so the unwritable-folder cases need an ordinary user, while
// making device nodes and hiding /proc/self/fd need root.
enum class Needs { kNothing, kRoot, kNotRoot };

// An aggregate that the tables fill by position: a field added in the middle shifts each value
// after it. Trailing fields left out of an entry take the defaults given here, so most cases
// expect no reader and run as any user.
struct OutputCase {
  const char* what;
  std::vector<Thing> things;
  // "@" the scratch folder, "#" /dev/fd/N of a pipe read by a child process.
  std::vector<std::string> arguments;
  int signal = 0;            // sent once the run is writing
  bool closed_pipe = false;  // standard output is a pipe whose reader has gone
  bool closed_streams = false;
  // In the tables 1 goes with an output that could not be written, 2 with arguments refused before
  // anything is touched, 203 with the captured program's own failure, and 128 plus the signal
  // number with a run ended by a signal.
  int status = 0;
  // Kept apart from `status` because the number alone does not tell: SIGTERM expects 143 with this
  // set, SIGXFSZ expects 153 without it.
  bool signalled = false;
  // Every entry in the scratch folder afterwards: "old 600" (the old bytes),
  // "new 644" (other bytes), "fifo", "link -> x", "folder", "device 1,3".
  std::map<std::string, std::string> after;
  // -1 stands for a case without a reader, 0 for a reader that saw its writers go without a byte.
  // Two frames give 128000 bytes as --raw and 384000 as --rgb, three times as much.
  long read = -1;  // bytes the FIFO's or the pipe's reader got
  Needs needs = Needs::kNothing;
};

// Linux allows 255 bytes in a file name, so this one is valid but leaves only five to spare: a
// temporary name built by adding more than that to it would be refused. It has to be defined above
// kCases, whose initialisation reads it.
const std::string kLongName(250, 'n');

// `after` lists the whole scratch folder and not just the outputs, so each entry also claims that
// nothing else was left behind. The cases that a signal ends ask for 100000 frames so that the run
// is still going when the signal arrives.
const OutputCase kCases[] = {
    {"a new file",
     {},
     {"--frames", "2", "--raw", "@/new.raw"},
     0,
     false,
     false,
     0,
     false,
     {{"new.raw", "new 644"}}},
    {"an existing file keeps its permission bits",
     {{Make::kOldFile, "old.raw"}},
     {"--frames", "2", "--raw", "@/old.raw"},
     0,
     false,
     false,
     0,
     false,
     {{"old.raw", "new 600"}}},
    {"a 250-character name",
     {},
     {"--frames", "1", "--raw", "@/" + kLongName},
     0,
     false,
     false,
     0,
     false,
     {{kLongName, "new 644"}}},
    {"a FIFO read by a child process",
     {{Make::kFifo, "fifo"}},
     {"--frames", "2", "--raw", "@/fifo"},
     0,
     false,
     false,
     0,
     false,
     {{"fifo", "fifo"}},
     128000},
    {"/dev/fd/N of a pipe",
     {},
     {"--frames", "2", "--rgb", "#"},
     0,
     false,
     false,
     0,
     false,
     {},
     384000},
    {"a symbolic link to a file is replaced, its target kept",
     {{Make::kOldFile, "target"}, {Make::kSymlink, "link", "target"}},
     {"--frames", "2", "--raw", "@/link"},
     0,
     false,
     false,
     0,
     false,
     {{"link", "new 600"}, {"target", "old 600"}}},
    {"a symbolic link to a FIFO is written through",
     {{Make::kFifo, "fifo"}, {Make::kSymlink, "link", "fifo"}},
     {"--frames", "2", "--raw", "@/link"},
     0,
     false,
     false,
     0,
     false,
     {{"fifo", "fifo"}, {"link", "link -> fifo"}},
     128000},
    {"a folder",
     {{Make::kFolder, "dir"}, {Make::kOldFile, "dir/keep"}},
     {"--frames", "2", "--raw", "@/dir"},
     0,
     false,
     false,
     1,
     false,
     {{"dir", "folder"}, {"dir/keep", "old 600"}}},
    {"a missing folder",
     {},
     {"--frames", "2", "--gif", "@/missing/x.gif"},
     0,
     false,
     false,
     1,
     false,
     {}},
    {"an unwritable folder",
     {{Make::kUnwritableFolder, "ro"}},
     {"--frames", "2", "--raw", "@/ro/x.raw"},
     0,
     false,
     false,
     1,
     false,
     {{"ro", "folder"}},
     -1,
     Needs::kNotRoot},
    {"an unwritable folder for --png",
     {{Make::kUnwritableFolder, "ro"}},
     {"--frames", "2", "--png", "@/ro/png"},
     0,
     false,
     false,
     1,
     false,
     {{"ro", "folder"}},
     -1,
     Needs::kNotRoot},
    {"a full file system",
     {{Make::kSmallFileSystem, "small"}, {Make::kOldFile, "small/old.raw"}},
     {"--frames", "3", "--palette", "@/small/p", "--raw", "@/small/old.raw"},
     0,
     false,
     false,
     1,
     false,
     {{"small", "folder"}, {"small/old.raw", "old 600"}}},
    {"a device node of our own",
     {{Make::kNullDevice, "null"}},
     {"--frames", "2", "--raw", "@/null"},
     0,
     false,
     false,
     0,
     false,
     {{"null", "device 1,3"}},
     -1,
     Needs::kRoot},
    {"a full device among several outputs",
     {{Make::kFullDevice, "full"}, {Make::kOldFile, "old.gif"}},
     {"--frames", "2", "--gif", "@/old.gif", "--raw", "@/full", "--png", "@/png"},
     0,
     false,
     false,
     1,
     false,
     {{"full", "device 1,7"}, {"old.gif", "old 600"}},
     -1,
     Needs::kRoot},
    {"named temporaries where unnamed ones cannot be linked in",
     {{Make::kNoUnnamedFiles, ""}, {Make::kOldFile, "old.raw"}},
     {"--frames", "2", "--raw", "@/old.raw", "--gif", "@/new.gif"},
     0,
     false,
     false,
     0,
     false,
     {{"old.raw", "new 600"}, {"new.gif", "new 644"}},
     -1,
     Needs::kRoot},
    {"named temporaries removed when a signal comes",
     {{Make::kNoUnnamedFiles, ""}, {Make::kOldFile, "old.raw"}},
     {"--frames", "100000", "--raw", "@/old.raw", "--gif", "@/new.gif"},
     SIGTERM,
     false,
     false,
     143,
     true,
     {{"old.raw", "old 600"}},
     -1,
     Needs::kRoot},
    {"named temporaries removed when an output fails",
     {{Make::kNoUnnamedFiles, ""}, {Make::kFileSizeLimit, ""}, {Make::kOldFile, "old.raw"}},
     {"--frames", "3", "--gif", "@/new.gif", "--raw", "@/old.raw"},
     0,
     false,
     false,
     1,
     false,
     {{"old.raw", "old 600"}},
     -1,
     Needs::kRoot},
    {"one output failing among several",
     {{Make::kFileSizeLimit, ""}, {Make::kOldFile, "p"}},
     {"--frames", "3", "--palette", "@/p", "--raw", "@/r"},
     0,
     false,
     false,
     1,
     false,
     {{"p", "old 600"}}},
    {"the program's own failure",
     {{Make::kOldFile, "old.raw"},
      {Make::kFolder, "png"},
      {Make::kOldFile, "png/frame_000000.png"},
      {Make::kFifo, "fifo"}},
     {"--free-store", "0", "--raw", "@/old.raw", "--png", "@/png", "--gif", "@/new.gif", "--rgb",
      "@/fifo"},
     0,
     false,
     false,
     203,
     false,
     {{"old.raw", "old 600"},
      {"png", "folder"},
      {"png/frame_000000.png", "old 600"},
      {"fifo", "fifo"}},
     0},
    {"descriptors 0, 1 and 2 closed at the start",
     {{Make::kFifo, "fifo"}},
     {"--free-store", "0", "--raw", "@/fifo"},
     0,
     false,
     true,
     203,
     false,
     {{"fifo", "fifo"}},
     0},
    {"two spellings of one file",
     {{Make::kOldFile, "a"}},
     {"--raw", "@/a", "--gif", "@/./a"},
     0,
     false,
     false,
     2,
     false,
     {{"a", "old 600"}}},
    {"a still that is also a frame of --png",
     {},
     {"--frames", "2", "--png", "@/png", "--still", "@/png/frame_000001.png"},
     0,
     false,
     false,
     2,
     false,
     {}},
    {"an empty name", {}, {"--frames", "2", "--raw", ""}, 0, false, false, 2, false, {}},
    {"--png into a folder that holds other files",
     {{Make::kFolder, "png"},
      {Make::kOldFile, "png/frame_000001.png"},
      {Make::kOldFile, "png/notes"}},
     {"--frames", "2", "--png", "@/png"},
     0,
     false,
     false,
     0,
     false,
     {{"png", "folder"},
      {"png/frame_000000.png", "new 644"},
      {"png/frame_000001.png", "new 600"},
      {"png/notes", "old 600"}}},
};

struct Ending {
  int signal;
  int status;
  bool signalled;
};

// The same long run ended by each signal: nothing of it may remain.
const Ending kSignalEndings[] = {
    {SIGINT, 130, true}, {SIGTERM, 143, true}, {SIGHUP, 129, true}, {SIGXFSZ, 153, false}};

// Adds to the table the cases that share one shape. Each signal case starts with an old raw file
// and an old first frame, and both must still be old afterwards, which shows that outputs do not
// take their names before the run has succeeded.
std::vector<OutputCase> AllCases() {
  std::vector<OutputCase> cases(std::begin(kCases), std::end(kCases));
  for (const Ending& ending : kSignalEndings) {
    cases.push_back(
        {strsignal(ending.signal),
         {{Make::kOldFile, "old.raw"},
          {Make::kFolder, "png"},
          {Make::kOldFile, "png/frame_000000.png"}},
         {"--frames", "100000", "--png", "@/png", "--raw", "@/old.raw"},
         ending.signal,
         false,
         false,
         ending.status,
         ending.signalled,
         {{"old.raw", "old 600"}, {"png", "folder"}, {"png/frame_000000.png", "old 600"}}});
  }
  // No signal is sent here: writing to a pipe without a reader raises SIGPIPE in the tool itself,
  // and 128 + 13 gives 141. The GIF named beside it must keep its old bytes.
  cases.push_back({"a closed pipe on standard output",
                   {{Make::kOldFile, "old.gif"}},
                   {"--frames", "100", "--gif", "@/old.gif", "--raw", "-"},
                   0,
                   true,
                   false,
                   141,
                   true,
                   {{"old.gif", "old 600"}}});
  return cases;
}

// The stream is a temporary, so the bytes are flushed and the file closed before the mode is set.
// The chmod makes the mode exact whatever the umask is.
void WriteOld(const std::string& path) {
  std::ofstream(path) << kOld;
  ::chmod(path.c_str(), kOldPermissions);
}

// A child process that reads a FIFO or a pipe until its writers are gone,
// counting the bytes.
class Reader {
 public:
  // The FIFO must already exist. The child opens it, not this process, because opening a FIFO for
  // reading blocks until a writer comes.
  explicit Reader(std::string fifo) : fifo_(std::move(fifo)) { Start(-1, -1); }
  // Reads `fd`; its child closes `writer`, the pipe's other end.
  Reader(int fd, int writer) { Start(fd, writer); }
  // Joining here too means that a case left early does not leave a child behind.
  ~Reader() { Join(); }
  Reader(const Reader&) = delete;
  Reader& operator=(const Reader&) = delete;

  // Once the tool has ended; a FIFO it never opened gets a writer that goes away.
  long Join() {
    // A second call returns the count kept from the first, so JoinReaders() and the destructor can
    // both join.
    if (pid_ < 0) {
      return bytes_;
    }
    // Polls instead of blocking, because a child may still be waiting in open() for a writer that
    // never came, as when the run fails before it opens its outputs.
    while (::waitpid(pid_, nullptr, WNOHANG) == 0) {
      // Lets a child stuck in open() go on: it gets a writer, which closes at once, and then reads
      // end of file and reports 0 bytes. O_NONBLOCK makes the open fail instead of hanging when
      // nobody is reading. A Reader of a pipe has no path, so for it the open fails and the loop
      // only waits.
      const int fd = ::open(fifo_.c_str(), O_WRONLY | O_NONBLOCK | O_CLOEXEC);
      if (fd >= 0) {
        ::close(fd);
      }
      std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    pid_ = -1;
    // The child writes its count just before it exits, so after waitpid() it is already in the
    // pipe. A child that died without reporting leaves end of file here, and the count becomes -1.
    if (::read(result_, &bytes_, sizeof bytes_) != sizeof bytes_) {
      bytes_ = -1;
    }
    ::close(result_);
    return bytes_;
  }

 private:
  // The child has to close its inherited copy of `writer`: while it held a write end itself, its
  // read() would never see end of file. For a FIFO both arguments are -1 and that close does
  // nothing.
  void Start(int fd, int writer) {
    int result[2];
    // Close-on-exec keeps the result pipe out of programs executed later; the forked child still
    // has it, as fork alone closes nothing.
    EXPECT_EQ(::pipe2(result, O_CLOEXEC), 0);
    pid_ = ::fork();
    if (pid_ == 0) {
      ::close(writer);
      const int in = fd >= 0 ? fd : ::open(fifo_.c_str(), O_RDONLY);
      long bytes = 0;
      char buffer[65536];
      ssize_t got = 0;
      // read() returns 0 once the last writer has closed, so the count is complete only after the
      // tool and this process have both let go of the write end.
      while ((got = ::read(in, buffer, sizeof buffer)) > 0) {
        bytes += got;
      }
      ::write(result[1], &bytes, sizeof bytes);
      ::_exit(0);
    }
    ::close(result[1]);
    // The Reader takes over `fd`: from here on the child alone keeps the read end open.
    if (fd >= 0) {
      ::close(fd);
    }
    result_ = result[0];
  }

  std::string fifo_;
  pid_t pid_ = -1;
  int result_ = -1;
  long bytes_ = -1;
};

// A mounted tmpfs, unmounted again at the end.
class SmallFileSystem {
 public:
  // Mounting needs privilege, and a refusal is not an error here: mounted() tells the caller to
  // limit the size in another way. The folder at `path` must exist.
  explicit SmallFileSystem(const std::string& path) : path_(path) {
    const std::string size = "size=" + std::to_string(kSmallFileSystemBytes);
    mounted_ = ::mount("tmpfs", path.c_str(), "tmpfs", MS_NOSUID | MS_NODEV, size.c_str()) == 0;
  }
  // The detaching unmount works even if something still has a file open there, so the folder
  // underneath can be removed afterwards.
  ~SmallFileSystem() {
    if (mounted_) {
      ::umount2(path_.c_str(), MNT_DETACH);
    }
  }
  // A copy would unmount the same path twice.
  SmallFileSystem(const SmallFileSystem&) = delete;
  SmallFileSystem& operator=(const SmallFileSystem&) = delete;
  bool mounted() const { return mounted_; }

 private:
  std::string path_;
  bool mounted_;
};

// A device cgroup may forbid the nodes we make.
bool Openable(const std::string& device) {
  // mknod() can succeed where opening the node is then refused, so only an actual open shows
  // whether the case can run.
  const int fd = ::open(device.c_str(), O_WRONLY | O_CLOEXEC);
  if (fd < 0) {
    return false;
  }
  ::close(fd);
  return true;
}

// The scratch folder of one case with the things in it, and their readers.
class Scene {
 public:
  // False when this machine cannot make what the case needs.
  bool Make(const OutputCase& c, ToolSetup& setup) {
    for (const Thing& thing : c.things) {
      const std::string path = folder_.Path(thing.name);
      // Inside this member function `Make::` still names the enum, since a name before `::` is
      // looked up among types and namespaces only.
      switch (thing.make) {
        case Make::kOldFile:
          WriteOld(path);
          break;
        case Make::kFifo:
          ::mkfifo(path.c_str(), 0644);
          // Comes after mkfifo(), as the child opens the path straight away.
          readers_.push_back(std::make_unique<Reader>(path));
          break;
        case Make::kSymlink:
          std::filesystem::create_symlink(thing.target, path);
          break;
        case Make::kFolder:
          std::filesystem::create_directory(path);
          break;
        case Make::kUnwritableFolder:
          std::filesystem::create_directory(path);
          ::chmod(path.c_str(), 0555);
          break;
        case Make::kSmallFileSystem:
          std::filesystem::create_directory(path);
          small_ = std::make_unique<SmallFileSystem>(path);
          // Without a mount the limit applies to each file and not to their total. The cases still
          // fail as meant, since the raw file alone passes it: 192000 bytes against 131072. With
          // SIGXFSZ ignored, the write returns an error instead of ending the tool.
          if (!small_->mounted()) {
            setup.file_size_bytes = kSmallFileSystemBytes;
            setup.ignore_file_size_signal = true;
          }
          break;
        case Make::kFileSizeLimit:
          setup.file_size_bytes = kSmallFileSystemBytes;
          setup.ignore_file_size_signal = true;
          break;
        case Make::kNoUnnamedFiles:
          setup.hide_fds = true;
          break;
        case Make::kNullDevice:
        case Make::kFullDevice:
          // Character devices 1,3 and 1,7 are Linux's null and full devices: the first accepts all
          // writes, the second fails them with "no space left". Describe() prints the same
          // numbers.
          if (::mknod(path.c_str(), S_IFCHR | 0666,
                      makedev(1, thing.make == Make::kNullDevice ? 3 : 7)) != 0 ||
              !Openable(path)) {
            return false;
          }
          break;
      }
    }
    return true;
  }

  // Besides turning the words into real paths, this starts the pipe's reader and records the write
  // end in `setup`, so it has to run before the tool is started, and Started() after it.
  std::vector<std::string> Arguments(const std::vector<std::string>& arguments, ToolSetup& setup) {
    std::vector<std::string> words;
    for (const std::string& argument : arguments) {
      if (argument == "#") {
        int ends[2];
        EXPECT_EQ(::pipe2(ends, O_CLOEXEC), 0);
        // The Reader closes ends[0] in this process; ends[1] stays open until Started(), so that
        // the tool can inherit it.
        readers_.push_back(std::make_unique<Reader>(ends[0], ends[1]));
        pipe_writer_ = ends[1];
        setup.passed_fds.push_back(ends[1]);
        // The name carries this process's descriptor number, so the tool must receive the pipe
        // under that same number.
        words.push_back("/dev/fd/" + std::to_string(ends[1]));
      } else if (!argument.empty() && argument[0] == '@') {
        // Joined as plain text, so that the spelling survives: "@/./a" keeps its "./" and differs
        // from "@/a", which the case of two spellings depends on. The first two characters are
        // dropped unseen, so the word must begin with "@/".
        words.push_back(folder_.Path("") + argument.substr(2));
      } else {
        words.push_back(argument);
      }
    }
    return words;
  }

  // After the start: the tool holds the pipe's write end alone.
  void Started() {
    // While this copy was open the child would wait for more data even after the tool had ended,
    // and joining it would never finish. Call it once, as the number is not reset.
    if (pipe_writer_ >= 0) {
      ::close(pipe_writer_);
    }
  }

  // Starts at -1 so that "no reader" stays distinct from "nothing read": the first reader lifts
  // the sum to 0 before its own count is added, so one reader of 128000 bytes gives 128000.
  long JoinReaders() {
    long bytes = -1;
    for (const auto& reader : readers_) {
      bytes = std::max(bytes, 0L) + reader->Join();
    }
    return bytes;
  }

  std::string prefix() const { return folder_.Path(""); }

  std::map<std::string, std::string> Entries() const {
    std::map<std::string, std::string> entries;
    const std::filesystem::path root = folder_.Path("");
    // Hidden names are listed as well, so a temporary file left behind appears as an extra entry
    // and fails the comparison. Symbolic links to folders are not followed.
    for (const auto& entry : std::filesystem::recursive_directory_iterator(root)) {
      entries[entry.path().lexically_relative(root).string()] = Describe(entry.path());
    }
    return entries;
  }

 private:
  // Uses lstat(), so that a link is described as a link and not as what it points to; that tells a
  // replaced link ("new 600") from one written through ("link -> fifo").
  static std::string Describe(const std::filesystem::path& path) {
    struct stat status {};
    ::lstat(path.c_str(), &status);
    char mode[8];
    std::snprintf(mode, sizeof mode, "%03o", status.st_mode & 0777);
    if (S_ISREG(status.st_mode)) {
      std::ifstream in(path, std::ios::binary);
      const std::string bytes{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
      // The contents decide between the words: a partly written output counts as "new", not as old
      // or empty.
      return std::string(bytes == kOld ? "old " : bytes.empty() ? "empty " : "new ") + mode;
    }
    if (S_ISFIFO(status.st_mode)) {
      return "fifo";
    }
    if (S_ISLNK(status.st_mode)) {
      return "link -> " + std::filesystem::read_symlink(path).string();
    }
    if (S_ISDIR(status.st_mode)) {
      return "folder";
    }
    if (S_ISCHR(status.st_mode)) {
      return "device " + std::to_string(major(status.st_rdev)) + "," +
             std::to_string(minor(status.st_rdev));
    }
    return "other";
  }

  // Members are destroyed in reverse order, and that order matters: readers are joined while their
  // FIFOs still exist, then the small file system is unmounted, and the scratch folder goes last.
  ScratchFolder folder_;
  std::unique_ptr<SmallFileSystem> small_;
  std::vector<std::unique_ptr<Reader>> readers_;
  int pipe_writer_ = -1;
};

bool Possible(Needs needs) {
  const bool root = ::geteuid() == 0;
  // For kRoot the inner comparison is true and must match being root; for kNotRoot it is false and
  // must match not being root.
  return needs == Needs::kNothing || (needs == Needs::kRoot) == root;
}

void ExpectMessages(const OutputCase& c, const ToolRun& run) {
  if (c.status == 1 || c.status == 2) {
    // rfind() with position 0 can match only at the start, so this checks the prefix. With exactly
    // one newline, a failure has to be told in a single message, even when several outputs were
    // affected.
    EXPECT_EQ(run.err.rfind("adcrawl-capture: ", 0), 0U) << run.err;
    EXPECT_EQ(std::count(run.err.begin(), run.err.end(), '\n'), 1) << run.err;
  } else {
    EXPECT_EQ(run.err, "");
  }
  // A program that fails by itself may have printed something, and a closed pipe hands nothing
  // back to the test, so neither case is checked.
  if (c.status != 203 && !c.closed_pipe) {
    EXPECT_EQ(run.out, "");
  }
}

TEST(OutputCasesTest, EveryTargetAndEveryEnding) {
  for (const OutputCase& c : AllCases()) {
    SCOPED_TRACE(c.what);
    // Moves on to the next case instead of skipping the test, so that the cases this user can run
    // still do.
    if (!Possible(c.needs)) {
      continue;
    }
    Scene scene;
    ToolSetup setup;
    if (!scene.Make(c, setup)) {
      continue;
    }
    setup.close_standard_streams = c.closed_streams;
    int closed_pipe[2] = {-1, -1};
    if (c.closed_pipe) {
      // The read end is closed before the tool starts, so even its first write finds no reader.
      ASSERT_EQ(::pipe2(closed_pipe, O_CLOEXEC), 0);
      ::close(closed_pipe[0]);
      setup.stdout_fd = closed_pipe[1];
    }
    ToolProcess tool(scene.Arguments(c.arguments, setup), setup);
    scene.Started();
    if (c.closed_pipe) {
      ::close(closed_pipe[1]);
    }
    // Waiting until the tool has a file open under the scratch folder makes the signal hit a run
    // with output to clean up, not one still starting. If the wait fails no signal is sent, and
    // the checks on the status show it.
    if (c.signal != 0 && tool.AwaitWritingUnder(scene.prefix())) {
      tool.Signal(c.signal);
    }
    const ToolRun run = tool.Wait();
    // This status comes from the runner, not the tool: the machine would not let it hide the
    // descriptors, so the case says nothing and is passed over.
    if (setup.hide_fds && run.status == testing::kCannotHideFds) {
      continue;
    }
    // Must follow Wait(), since the readers finish only when the tool's write ends are closed.
    EXPECT_EQ(scene.JoinReaders(), c.read);
    EXPECT_EQ(run.status, c.status) << run.err;
    EXPECT_EQ(run.signalled, c.signalled);
    ExpectMessages(c, run);
    EXPECT_EQ(scene.Entries(), c.after);
  }
}

// Two runs write the same frame names into one folder. The first is stopped after the second has
// finished, so its clean-up runs while the finished frames are in place and must remove only what
// is its own.
TEST(OutputCasesTest, TwoCapturesIntoOneFolderKeepEachOthersFrames) {
  const ScratchFolder folder;
  // The raw file stays open, so that the wait finds the run under way.
  ToolProcess interrupted(
      {"--frames", "100000", "--png", folder.Path("shared"), "--raw", folder.Path("r")});
  ASSERT_TRUE(interrupted.AwaitWritingUnder(folder.Path("")));
  // Runs to its end while the first capture is still going; the signal is sent only afterwards, as
  // the overlap is what is tested.
  const ToolRun finished = RunTool({"--frames", "2", "--png", folder.Path("shared")});
  EXPECT_EQ(finished.status, 0) << finished.err;
  interrupted.Signal(SIGTERM);
  EXPECT_EQ(interrupted.Wait().status, 143);
  // The raw file "r" must be gone, so the shared folder is the only name left.
  EXPECT_EQ(folder.Names(), std::vector<std::string>{"shared"});
  std::vector<std::string> frames;
  for (const auto& entry : std::filesystem::directory_iterator(folder.Path("shared"))) {
    frames.push_back(entry.path().filename().string());
  }
  // Directory iteration has no fixed order, so the names are sorted before the comparison. Exactly
  // two may remain: the finished run's frames, with none from the 100000 of the interrupted one.
  std::sort(frames.begin(), frames.end());
  EXPECT_EQ(frames, (std::vector<std::string>{"frame_000000.png", "frame_000001.png"}));
}

}  // namespace
}  // namespace adcrawl::capture
