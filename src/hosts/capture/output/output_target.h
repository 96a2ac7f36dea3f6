#pragma once

#include <sys/types.h>

#include <optional>
#include <string>

namespace adcrawl::capture {

// How an output's path is written, decided by what is there before the run.
struct OutputTarget {
  enum class Kind {
    kStream,  // a device, FIFO, terminal or descriptor: written in place, as the bytes come
    kSocket,  // a Unix socket on the file system: connected to and written in place
    kFile,    // a new name or a regular file: a temporary in `folder`, renamed at the commit
  };
  Kind kind = Kind::kFile;
  int descriptor = -1;  // a stream that names one of the process's descriptors
  std::string folder;
  std::string name;  // the last part of the path, inside `folder`
  // A regular file replaced: the new one gets its owner, group and mode.
  struct Replaced {
    mode_t mode;
    uid_t owner;
    gid_t group;
  };
  std::optional<Replaced> replaced;
  bool standard_output = false;
};

// What is at `path`. Throws IoError when no file can be written there: a folder,
// a folder that is missing or not writable, or a standard stream that was
// closed when the tool started.
OutputTarget ResolveOutputTarget(const std::string& path);

// Where the PNG frames of a folder output are made before the commit.
struct FolderTarget {
  bool exists = false;        // frames are moved into it; else the folder is renamed into place
  std::string private_place;  // where the private folder goes
};

// Throws IoError when frames cannot be put there.
FolderTarget ResolveFolderTarget(const std::string& path);

// Equal for two paths exactly when they reach the same file: by device and
// inode where it exists, by absolute path with the symbolic links of the
// existing part resolved where it does not.
struct PathIdentity {
  dev_t device = 0;
  ino_t inode = 0;
  std::string path;
  bool operator==(const PathIdentity&) const = default;
};

PathIdentity IdentityOf(const std::string& path);
PathIdentity IdentityOfStandardOutput();

// The permission bits a new file or folder gets: `permissions` less the umask.
mode_t AllowedByUmask(mode_t permissions);

// Whether `path` is "-" or another name of descriptor 1, such as /dev/stdout.
bool NamesStandardOutput(const std::string& path);

// "standard output" for "-", else the path.
std::string ShownName(const std::string& path);

}  // namespace adcrawl::capture
