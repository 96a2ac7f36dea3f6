/*
 * Sets up files, mounts, devices and pipes in a scratch folder for a run of the tool, and
 * describes in short text what the run left. Make builds the things in order and adjusts the
 * tool's setup; Arguments turns placeholder words into paths and pipe names. Started has to follow
 * the tool's launch and JoinReaders its end, so that the forked readers see end of file and report
 * their byte counts. Entries and Attributes then give text to compare, and the destructor undoes
 * inode flags and mounts.
 */
#include "output_scene.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <linux/fs.h>
#include <sys/ioctl.h>
#include <sys/mount.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <sys/wait.h>
#include <sys/xattr.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <thread>

namespace adcrawl::capture::testing {
namespace {

constexpr char kHidden[] = ".adcrawl-capture-";
constexpr char kNote[] = "user.note";
constexpr char kDefaultAclName[] = "system.posix_acl_default";
// The xattr form of a default ACL (version 2; tag, permissions, id): user rw,
// group rw, others r.
constexpr std::uint8_t kDefaultAcl[] = {
    2,    0, 0, 0,                          // version
    0x01, 0, 6, 0, 0xff, 0xff, 0xff, 0xff,  // the owner: rw
    0x04, 0, 6, 0, 0xff, 0xff, 0xff, 0xff,  // the group: rw
    0x20, 0, 4, 0, 0xff, 0xff, 0xff, 0xff,  // others: r
};

void WriteOld(const std::string& path) {
  // The temporary stream closes at the end of this statement, so the bytes are written before the
  // chmod, which sets the exact permissions whatever the umask.
  std::ofstream(path) << kOld;
  ::chmod(path.c_str(), kOldPermissions);
}

}  // namespace

// A child process that reads a FIFO or a pipe until its writers are gone,
// counting the bytes.
class Reader {
 public:
  // The child starts at once: a tool opening the FIFO for writing would otherwise block until a
  // reader came.
  explicit Reader(std::string fifo) : fifo_(std::move(fifo)) { Start(-1, -1); }
  // Reads `fd`; its child closes `writer`, the pipe's other end.
  Reader(int fd, int writer) { Start(fd, writer); }
  ~Reader() { Join(); }
  Reader(const Reader&) = delete;
  Reader& operator=(const Reader&) = delete;

  // Once the tool has ended; a FIFO it never opened gets a writer that goes away.
  long Join() {
    // pid_ is -1 once the child is reaped, so a repeated call, such as the destructor's, returns
    // the stored count.
    if (pid_ < 0) {
      return bytes_;
    }
    while (::waitpid(pid_, nullptr, WNOHANG) == 0) {
      // The child may still be blocked opening the FIFO. A writer that opens and closes lets that
      // open return and the read then meet end of file. O_NONBLOCK makes this open fail at once if
      // no reader is there. For a pipe fifo_ is empty, so the open fails and the loop merely waits
      // for the child.
      const int fd = ::open(fifo_.c_str(), O_WRONLY | O_NONBLOCK | O_CLOEXEC);
      if (fd >= 0) {
        ::close(fd);
      }
      std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    pid_ = -1;
    // The child sends its count as one long; anything shorter means it ended without reporting,
    // and the result is -1.
    if (::read(result_, &bytes_, sizeof bytes_) != sizeof bytes_) {
      bytes_ = -1;
    }
    ::close(result_);
    return bytes_;
  }

 private:
  void Start(int fd, int writer) {
    int result[2];
    EXPECT_EQ(::pipe2(result, O_CLOEXEC), 0);
    pid_ = ::fork();
    // The child drops its copy of the pipe's write end, or its own read would never see end of
    // file. For a FIFO writer is -1 and that close has no effect.
    if (pid_ == 0) {
      ::close(writer);
      // The FIFO is opened in the child because this open blocks until a writer comes.
      const int in = fd >= 0 ? fd : ::open(fifo_.c_str(), O_RDONLY);
      long bytes = 0;
      char buffer[65536];
      ssize_t got = 0;
      // The loop ends at 0, when the last writer has closed, or on an error. The child then leaves
      // through _exit, which runs none of the exit handlers inherited from the test process.
      while ((got = ::read(in, buffer, sizeof buffer)) > 0) {
        bytes += got;
      }
      ::write(result[1], &bytes, sizeof bytes);
      ::_exit(0);
    }
    ::close(result[1]);
    // Reader takes over fd: the child keeps its copy and the parent's is closed here. writer stays
    // with the caller to close.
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
  // A failed mount, as without root, raises no error; callers ask mounted().
  explicit SmallFileSystem(const std::string& path) : path_(path) {
    const std::string size = "size=" + std::to_string(kSmallFileSystemBytes);
    mounted_ = ::mount("tmpfs", path.c_str(), "tmpfs", MS_NOSUID | MS_NODEV, size.c_str()) == 0;
  }
  ~SmallFileSystem() {
    // MNT_DETACH lets the unmount succeed even while something still uses the file system.
    if (mounted_) {
      ::umount2(path_.c_str(), MNT_DETACH);
    }
  }
  SmallFileSystem(const SmallFileSystem&) = delete;
  SmallFileSystem& operator=(const SmallFileSystem&) = delete;
  bool mounted() const { return mounted_; }

 private:
  std::string path_;
  bool mounted_;
};

namespace {

// A device cgroup may forbid the nodes we make.
bool Openable(const std::string& device) {
  const int fd = ::open(device.c_str(), O_WRONLY | O_CLOEXEC);
  if (fd < 0) {
    return false;
  }
  ::close(fd);
  return true;
}

// Sets a file's inode flags (FS_IMMUTABLE_FL ...); 0 clears them.
bool SetFlags(const std::string& path, int flags) {
  // Opened for reading because an immutable file refuses to be opened for writing; O_NONBLOCK
  // keeps the open from waiting on a device.
  const int fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
  if (fd < 0) {
    return false;
  }
  int now = 0;
  // The current flags are read first so that unrelated ones survive. The comma expression clears
  // both the immutable and the append-only bit, then adds the wanted one; if the read fails,
  // nothing is set.
  const bool set = ::ioctl(fd, FS_IOC_GETFLAGS, &now) == 0 &&
                   (now = (now & ~(FS_IMMUTABLE_FL | FS_APPEND_FL)) | flags,
                    ::ioctl(fd, FS_IOC_SETFLAGS, &now) == 0);
  ::close(fd);
  return set;
}

// A block major number that /proc/devices does not list.
unsigned UnusedBlockMajor() {
  std::ifstream devices("/proc/devices");
  std::string line;
  bool block = false;
  std::vector<unsigned> used;
  while (std::getline(devices, line)) {
    block = block || line == "Block devices:";
    // Character devices are listed first, so numbers count only after the block heading. Numbers
    // are padded to three places, so those below 100 start with a space and are passed over, which
    // does no harm as the search starts at 240.
    if (block && !line.empty() && std::isdigit(static_cast<unsigned char>(line.front())) != 0) {
      used.push_back(static_cast<unsigned>(std::stoul(line)));
    }
  }
  // The numbers kept for local and experimental use.
  unsigned major = 240;
  // With 240 and 241 listed, the result is 242.
  while (std::find(used.begin(), used.end(), major) != used.end()) {
    ++major;
  }
  return major;
}

// lstat describes a link itself, not its target. Only a regular file is opened, since opening a
// FIFO could block. Its text joins a word for the content with the permissions: other bytes than
// kOld under mode 0600 give "new 600".
std::string Describe(const std::filesystem::path& path) {
  struct stat status {};
  ::lstat(path.c_str(), &status);
  char mode[8];
  std::snprintf(mode, sizeof mode, "%03o", status.st_mode & 0777);
  if (S_ISREG(status.st_mode)) {
    std::ifstream in(path, std::ios::binary);
    const std::string bytes{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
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
  if (S_ISBLK(status.st_mode)) {
    return "block device";
  }
  if (S_ISCHR(status.st_mode)) {
    return "device " + std::to_string(major(status.st_rdev)) + "," +
           std::to_string(minor(status.st_rdev));
  }
  return "other";
}

}  // namespace

// Defined here, where Reader and SmallFileSystem are complete.
Scene::Scene() = default;

// Immutable and append-only files cannot be deleted, nor can a mount point in use, so both are
// undone here, before the members are destroyed.
Scene::~Scene() {
  for (const std::string& path : flagged_) {
    SetFlags(path, 0);
  }
  // The last mounted first.
  while (!mounts_.empty()) {
    ::umount2(mounts_.back().c_str(), MNT_DETACH);
    mounts_.pop_back();
  }
}

// Order matters: a thing that links to, mounts or alters another needs that one made before it.
// The result is empty on success, else the reason this system cannot make the scene. Work stops at
// that point, and what was already flagged or mounted is still undone by the destructor.
std::string Scene::Make(const std::vector<Thing>& things, ToolSetup& setup) {
  for (const Thing& thing : things) {
    const std::string path = folder_.Path(thing.name);
    switch (thing.make) {
      case Make::kOldFile:
        WriteOld(path);
        break;
      case Make::kFifo:
        ::mkfifo(path.c_str(), 0644);
        readers_.push_back(std::make_unique<Reader>(path));
        break;
      case Make::kSymlink:
        // A symbolic link stores its target as written, whereas the hard link's target is a name
        // in the scene's folder.
        std::filesystem::create_symlink(thing.target, path);
        break;
      case Make::kHardLink:
        std::filesystem::create_hard_link(folder_.Path(thing.target), path);
        break;
      case Make::kFolder:
        std::filesystem::create_directory(path);
        break;
      case Make::kUnwritableFolder:
        std::filesystem::create_directory(path);
        ::chmod(path.c_str(), 0555);
        break;
      case Make::kWriteOnlyFolder:
        std::filesystem::create_directory(path);
        ::chmod(path.c_str(), 0333);
        // Mode 0333 allows making entries but not listing them; the path is kept so that Entries
        // can open the folder up before its walk.
        unreadable_.push_back(path);
        break;
      case Make::kSmallFileSystem:
        std::filesystem::create_directory(path);
        small_ = std::make_unique<SmallFileSystem>(path);
        // Without the mount, a file size limit of the same number of bytes stands in. With its
        // signal ignored, a write past the limit fails with an error instead of ending the
        // process.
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
        // On Linux character device 1,3 is the null device and 1,7 the full one, whose writes fail
        // for lack of space.
        if (::mknod(path.c_str(), S_IFCHR | 0666,
                    makedev(1, thing.make == Make::kNullDevice ? 3 : 7)) != 0 ||
            !Openable(path)) {
          return "device nodes of our own need root, and a system that lets them be opened";
        }
        break;
      case Make::kBlockDevice:
        // Should the refusal fail, opening it finds no device to write to.
        if (::mknod(path.c_str(), S_IFBLK | 0666, makedev(UnusedBlockMajor(), 0)) != 0) {
          return "a block device node of our own needs root";
        }
        break;
      case Make::kBindMount:
        // A bind mount needs a mount point of its target's kind, a file on a file or a folder on a
        // folder.
        if (std::filesystem::is_regular_file(folder_.Path(thing.target))) {
          WriteOld(path);
        } else {
          std::filesystem::create_directory(path);
        }
        if (!BindMount(thing.target, thing.name)) {
          return "a bind mount needs root";
        }
        break;
      case Make::kImmutable:
      case Make::kAppendOnly:
        if (!SetFlag(thing.name, thing.make == Make::kImmutable)) {
          return "the immutable and append-only flags need root and a file system that has them";
        }
        break;
      case Make::kStickyFolder:
        std::filesystem::create_directory(path);
        ::chmod(path.c_str(), 01777);
        break;
      case Make::kSharedFolder:
        std::filesystem::create_directory(path);
        // The owner stays as it is (-1); an empty target means the group kNobody, otherwise the
        // target is a group number. The set-group-ID bit added below makes new entries take that
        // group.
        if (::chown(path.c_str(), static_cast<uid_t>(-1),
                    thing.target.empty() ? kNobody
                                         : static_cast<gid_t>(std::stoul(thing.target))) != 0) {
          return "giving a folder another group needs root";
        }
        ::chmod(path.c_str(), 02777);
        break;
      case Make::kDefaultAcl:
        // Only a folder can carry a default ACL, so path must already be one; entries made in it
        // inherit the ACL.
        if (::setxattr(path.c_str(), kDefaultAclName, kDefaultAcl, sizeof kDefaultAcl, 0) != 0) {
          return "this file system keeps no ACLs";
        }
        break;
      case Make::kOwnedByNobody:
        // lchown changes a symbolic link itself, and -1 keeps the group.
        if (::lchown(path.c_str(), kNobody, static_cast<gid_t>(-1)) != 0) {
          return "giving a file to nobody needs root";
        }
        break;
      case Make::kExtendedAttribute:
        if (::setxattr(path.c_str(), kNote, "kept", 4, 0) != 0) {
          return "this file system keeps no user attributes";
        }
        break;
    }
  }
  return {};
}

bool Scene::BindMount(const std::string& target, const std::string& name) {
  const std::string path = folder_.Path(name);
  if (::mount(folder_.Path(target).c_str(), path.c_str(), nullptr, MS_BIND, nullptr) != 0) {
    return false;
  }
  // Noted only after a successful mount, so the destructor unmounts just what was mounted.
  mounts_.push_back(path);
  return true;
}

bool Scene::SetFlag(const std::string& name, bool immutable) {
  const std::string path = folder_.Path(name);
  if (!SetFlags(path, immutable ? FS_IMMUTABLE_FL : FS_APPEND_FL)) {
    return false;
  }
  flagged_.push_back(path);
  return true;
}

std::vector<std::string> Scene::Arguments(const std::vector<std::string>& arguments,
                                          ToolSetup& setup) {
  std::vector<std::string> words;
  for (const std::string& argument : arguments) {
    // A "#" becomes the write end of a new pipe. The tool gets the descriptor under the same
    // number, which the /dev/fd name relies on; our own copy is kept for Started to close.
    if (argument == "#") {
      int ends[2];
      EXPECT_EQ(::pipe2(ends, O_CLOEXEC), 0);
      readers_.push_back(std::make_unique<Reader>(ends[0], ends[1]));
      pipe_writer_ = ends[1];
      setup.passed_fds.push_back(ends[1]);
      words.push_back("/dev/fd/" + std::to_string(ends[1]));
    } else if (!argument.empty() && argument[0] == '@') {
      // The "@" and the character after it are dropped: "@/a.png" becomes the folder's path
      // followed by "a.png". That second character is required, as substr(2) throws on a lone "@".
      words.push_back(folder_.Path("") + argument.substr(2));
    } else {
      words.push_back(argument);
    }
  }
  return words;
}

// Call this once the tool has its own copy of the descriptor. While ours stays open the pipe's
// reader sees no end of file, and JoinReaders would wait for it without end.
void Scene::Started() {
  if (pipe_writer_ >= 0) {
    ::close(pipe_writer_);
  }
}

// Gives -1 when there are no readers, which differs from readers that got nothing. Counts of 3 and
// 5 run from -1 to 0 + 3 = 3, then to 3 + 5 = 8.
long Scene::JoinReaders() {
  long bytes = -1;
  for (const auto& reader : readers_) {
    bytes = std::max(bytes, 0L) + reader->Join();
  }
  return bytes;
}

std::string Scene::Attributes(const std::string& name) const {
  const std::string path = folder_.Path(name);
  struct stat status {};
  if (::lstat(path.c_str(), &status) != 0) {
    return "missing";
  }
  std::string text =
      "uid " + std::to_string(status.st_uid) + " gid " + std::to_string(status.st_gid);
  if ((status.st_mode & S_ISGID) != 0) {
    text += " setgid";
  }
  // A null buffer of size 0 asks only for the value's length, so an empty attribute counts as
  // present too.
  if (::lgetxattr(path.c_str(), kNote, nullptr, 0) >= 0) {
    text += " user.note";
  }
  if (::lgetxattr(path.c_str(), kDefaultAclName, nullptr, 0) >= 0) {
    text += " default-acl";
  }
  return text;
}

std::map<std::string, std::string> Scene::Entries() const {
  // The walk needs read permission for the owner. Describe gives no mode for folders, so this
  // change does not show in the result.
  for (const std::string& path : unreadable_) {
    ::chmod(path.c_str(), 0733);
  }
  std::map<std::string, std::string> entries;
  const std::filesystem::path root = folder_.Path("");
  for (const auto& entry : std::filesystem::recursive_directory_iterator(root)) {
    std::string name = entry.path().lexically_relative(root).string();
    for (std::size_t at = name.find(kHidden); at != std::string::npos;
         at = name.find(kHidden, at + 1)) {
      const std::size_t end = std::min(name.find('/', at), name.size());
      name.replace(at, end - at, std::string(kHidden) + "*");
    }
    entries[name] = Describe(entry.path());
  }
  return entries;
}

}  // namespace adcrawl::capture::testing
