#pragma once

#include <sys/types.h>

#include <optional>
#include <string>

namespace adcrawl::capture {

// A regular file that an output replaces: the new one gets its owner, group,
// mode and extended attributes.
struct ReplacedFile {
  std::string path;
  mode_t mode;
  uid_t owner;
  gid_t group;
};

// Gives the file open at `fd` the owner and group of the file it replaces where
// allowed, then its mode: set-user-ID and set-group-ID bits only for the same
// owner and group as before. Then its extended attributes, whose ACL agrees
// with that mode.
void TakeOver(int fd, const ReplacedFile& replaced);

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
  std::optional<ReplacedFile> replaced;
  bool standard_output = false;
};

// What is at `path`. Throws IoError when no file can be written there: a folder,
// a block device, a folder that is missing or not writable, a file that the
// rename could not replace, or a standard stream that was closed when the tool
// started.
OutputTarget ResolveOutputTarget(const std::string& path);

// Whether two paths reach the same file: the same file or folder where one
// exists (a symbolic link to it included, or a folder bound elsewhere), or the
// same name in the same folder, which is how two new names meet.
struct PathIdentity {
  dev_t device = 0;  // of what is there; inode 0 where nothing is
  ino_t inode = 0;
  dev_t folder_device = 0;  // of the folder that holds the name; inode 0 without one
  ino_t folder_inode = 0;
  std::string name;
};

bool SameFile(const PathIdentity& one, const PathIdentity& other);

// A trailing slash or "." at its end is the same path without it.
PathIdentity IdentityOf(const std::string& path);
PathIdentity IdentityOfStandardOutput();

// The permission bits a new file or folder gets: `permissions` less the umask.
mode_t AllowedByUmask(mode_t permissions);

// Whether `path` is "-" or another name of descriptor 1, such as /dev/stdout.
bool NamesStandardOutput(const std::string& path);

// "standard output" for "-", else the path.
std::string ShownName(const std::string& path);

// Why binary bytes are refused for a terminal.
std::string TerminalRefusal(const std::string& shown_as);

}  // namespace adcrawl::capture
