#pragma once

#include <sys/types.h>

#include <map>
#include <memory>
#include <string>
#include <vector>

#include "support/tool_runner.h"

namespace adcrawl::capture::testing {

inline constexpr char kOld[] = "old";
inline constexpr mode_t kOldPermissions = 0600;
inline constexpr long kSmallFileSystemBytes = 128 * 1024;
inline constexpr uid_t kNobody = 65534;  // the user an unprivileged case runs as, as root

// What a case puts in the scratch folder before the run.
enum class Make {
  kOldFile,           // "old", mode 0600
  kFifo,              // with a child reading it
  kSymlink,           // to `target`
  kHardLink,          // to `target`
  kFolder,            // an empty folder
  kUnwritableFolder,  // mode 0555, for a user other than root
  kWriteOnlyFolder,   // mode 0333: written into and searched, not read
  kSmallFileSystem,   // a small tmpfs where mounting is allowed, else RLIMIT_FSIZE
  kNullDevice,        // device nodes of our own, made with mknod, as root
  kFullDevice,
  kFileSizeLimit,   // RLIMIT_FSIZE on the tool, with SIGXFSZ ignored; no name
  kNoUnnamedFiles,  // the tool sees an empty /proc/self/fd, as root; no name
  kBlockDevice,     // a block device node of a number no driver has, as root
  kBindMount,       // a folder, or a file for a file `target`, with `target` bound on it, as root
  kImmutable,       // the flag set on what is already at the name, as root
  kAppendOnly,
  kStickyFolder,  // mode 1777
  // A folder with the set-group-ID bit, mode 2777, of the group `target`
  // (65534 if empty), as root.
  kSharedFolder,
  kDefaultAcl,         // on the folder: files get rw for user and group, r for others
  kOwnedByNobody,      // what is at the name given to nobody, as root
  kExtendedAttribute,  // user.note on what is at the name
};

struct Thing {
  Make make;
  std::string name;
  std::string target = {};
};

class Reader;
class SmallFileSystem;

// The scratch folder of one case with the things in it, and their readers.
class Scene {
 public:
  Scene();
  ~Scene();
  Scene(const Scene&) = delete;
  Scene& operator=(const Scene&) = delete;

  // Empty, or why this machine cannot make one of them.
  std::string Make(const std::vector<Thing>& things, ToolSetup& setup);
  // "@/x" is x in the scratch folder; "#" becomes /dev/fd/N of a new pipe
  // that a child process reads.
  std::vector<std::string> Arguments(const std::vector<std::string>& arguments, ToolSetup& setup);
  // After the start: the tool holds the pipe's write end alone.
  void Started();
  // Once the tool has ended: all the readers got together, or -1 without one.
  long JoinReaders();

  std::string prefix() const { return folder_.Path(""); }
  // Every entry below the scratch folder: "old 600" (the old bytes), "new 644"
  // (other bytes), "empty 644", "fifo", "link -> x", "folder", "device 1,3".
  // The tool's hidden names are all shown as ".adcrawl-capture-*".
  std::map<std::string, std::string> Entries() const;
  // "uid 0 gid 65534 setgid user.note default-acl": the owner, the group, the
  // set-group-ID bit, the user.note attribute and a default ACL, of `name`.
  std::string Attributes(const std::string& name) const;

  // While the tool runs (root): `target` bound on the existing `name`, and the
  // immutable or append-only flag set on `name`; undone at the end. Both false
  // where the system refuses.
  bool BindMount(const std::string& target, const std::string& name);
  bool SetFlag(const std::string& name, bool immutable);

 private:
  ScratchFolder folder_;
  std::unique_ptr<SmallFileSystem> small_;
  std::vector<std::string> mounts_;      // unmounted at the end
  std::vector<std::string> flagged_;     // immutable or append-only until the end
  std::vector<std::string> unreadable_;  // made readable to list them
  std::vector<std::unique_ptr<Reader>> readers_;
  int pipe_writer_ = -1;
};

}  // namespace adcrawl::capture::testing
