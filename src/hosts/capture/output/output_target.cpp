/*
 * Decides how an output path will be written, by looking at what is there before anything is
 * opened for writing. Paths that name a descriptor are settled first, then whatever stat finds;
 * what remains is a regular file or a new name, whose folder must accept a temporary and a rename.
 * The resulting target tells the writer which route to take. The identity functions reduce paths
 * to device and inode numbers, so that two spellings of one file can be matched, and the resolver
 * uses them to notice output that reaches standard output.
 */
#include "hosts/capture/output/output_target.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <filesystem>

#include "hosts/capture/output/entry_checks.h"
#include "hosts/capture/output/folder_place.h"
#include "hosts/capture/output/output.h"
#include "hosts/common/descriptor_names.h"
#include "hosts/common/standard_streams.h"

namespace adcrawl::capture {
namespace {

// Drops the file type from st_mode but keeps the set-ID and sticky bits: 0104755 becomes 04755.
constexpr mode_t kModeBits = 07777;

// Names under which the system shows a descriptor of this process. They are
// written through that descriptor: never replaced, whatever it leads to.
std::optional<int> DescriptorNamed(const std::string& path) {
  if (path == kStandardOutputName) {
    return STDOUT_FILENO;
  }
  return hosts::DescriptorNamed(path);
}

// A bare "frames" has an empty parent and gives ".", while "/a/frames" gives "/a".
std::string FolderOf(const std::string& path) {
  const std::filesystem::path parent = std::filesystem::path(path).parent_path();
  return parent.empty() ? "." : parent.string();
}

void CheckWritableFolder(const std::string& folder, const std::string& path) {
  struct stat status {};
  if (::stat(folder.c_str(), &status) != 0) {
    throw IoErrorFromErrno("cannot create", path);
  }
  if (!S_ISDIR(status.st_mode)) {
    // stat succeeded, so errno is set by hand for the message built from it.
    errno = ENOTDIR;
    throw IoErrorFromErrno("cannot create", path);
  }
  if (::access(folder.c_str(), W_OK | X_OK) != 0) {
    throw IoErrorFromErrno("cannot create", path);
  }
}

// On failure the inodes stay 0, which SameFile never matches. The folder fields are never filled,
// so a descriptor matches by device and inode alone.
PathIdentity IdentityOfDescriptor(int descriptor) {
  struct stat status {};
  if (::fstat(descriptor, &status) != 0) {
    return {};
  }
  PathIdentity identity;
  identity.device = status.st_dev;
  identity.inode = status.st_ino;
  return identity;
}

void RefuseBlockDevice(const struct stat& status, const std::string& path) {
  if (S_ISBLK(status.st_mode)) {
    throw IoError(ShownName(path) + " is a block device, which an export would overwrite");
  }
}

// What a rename into the folder would find in its way.
void CheckReplaceable(const OutputTarget& target, const std::string& path) {
  const UniqueFd folder(::open(target.folder.c_str(), O_PATH | O_DIRECTORY | O_CLOEXEC));
  if (!folder.valid()) {
    throw IoErrorFromErrno("cannot create", path);
  }
  CheckChangeableFolder(folder.get(), "the folder of " + path);
  CheckReplaceableEntry(folder.get(), target.name, path);
}

}  // namespace

OutputTarget ResolveOutputTarget(const std::string& path) {
  OutputTarget target;
  const PathIdentity standard_output = IdentityOfStandardOutput();
  if (const std::optional<int> descriptor = DescriptorNamed(path)) {
    if (hosts::WasClosedAtStart(*descriptor)) {
      throw IoError(hosts::StreamName(*descriptor) + " is closed");
    }
    struct stat status {};
    if (::fstat(*descriptor, &status) != 0) {
      throw IoErrorFromErrno("cannot write", ShownName(path));
    }
    RefuseBlockDevice(status, path);
    target.kind = OutputTarget::Kind::kStream;
    target.descriptor = *descriptor;
    // Also true for another descriptor that leads to the same file, such as 2 after 2>&1; a broken
    // pipe there then counts as standard output's reader leaving.
    target.standard_output = SameFile(IdentityOf(path), standard_output);
    return target;
  }
  struct stat status {};
  // Follows symbolic links, so a link to a device is written in place like the device itself.
  if (::stat(path.c_str(), &status) == 0) {
    if (S_ISDIR(status.st_mode)) {
      throw IoError(path + " is a folder");
    }
    RefuseBlockDevice(status, path);
    if (!S_ISREG(status.st_mode)) {
      target.kind =
          S_ISSOCK(status.st_mode) ? OutputTarget::Kind::kSocket : OutputTarget::Kind::kStream;
      target.standard_output = SameFile(IdentityOf(path), standard_output);
      return target;
    }
    target.replaced = ReplacedFile{path, status.st_mode & kModeBits, status.st_uid, status.st_gid};
  } else if (errno != ENOENT) {
    // Only ENOENT goes on as a new name. A missing folder gives ENOENT too, and is caught by
    // CheckWritableFolder.
    throw IoErrorFromErrno("cannot write", path);
  }
  if (path.back() == '/') {
    throw IoError(path + " names a folder, not a file");
  }
  target.folder = FolderOf(path);
  target.name = std::filesystem::path(path).filename().string();
  CheckWritableFolder(target.folder, path);
  CheckReplaceable(target, path);
  return target;
}

// Without the tests for inode 0, two names that don't exist yet would match as device 0, inode 0.
bool SameFile(const PathIdentity& one, const PathIdentity& other) {
  return (one.inode != 0 && one.device == other.device && one.inode == other.inode) ||
         (one.folder_inode != 0 && one.folder_device == other.folder_device &&
          one.folder_inode == other.folder_inode && one.name == other.name);
}

PathIdentity IdentityOf(const std::string& path) {
  if (const std::optional<int> descriptor = DescriptorNamed(path)) {
    return IdentityOfDescriptor(*descriptor);
  }
  const std::string normal = FolderPath(path);
  PathIdentity identity;
  struct stat status {};
  if (::stat(normal.c_str(), &status) == 0) {
    identity.device = status.st_dev;
    identity.inode = status.st_ino;
  }
  const std::filesystem::path name = std::filesystem::path(normal).filename();
  // "/", "." and ".." have no name of their own inside a folder, so they are compared by inode
  // only.
  if (!name.empty() && name != "." && name != ".." &&
      ::stat(FolderOf(normal).c_str(), &status) == 0) {
    identity.folder_device = status.st_dev;
    identity.folder_inode = status.st_ino;
    identity.name = name.string();
  }
  return identity;
}

PathIdentity IdentityOfStandardOutput() { return IdentityOfDescriptor(STDOUT_FILENO); }

mode_t AllowedByUmask(mode_t permissions) {
  // The mask can be read only by setting it, hence the second call to put it back. With mask 022,
  // 0666 gives 0644.
  const mode_t mask = umask(0);
  umask(mask);
  return permissions & ~mask;
}

bool NamesStandardOutput(const std::string& path) { return DescriptorNamed(path) == STDOUT_FILENO; }

std::string ShownName(const std::string& path) {
  return path == kStandardOutputName ? "standard output" : path;
}

}  // namespace adcrawl::capture
