/*
 * Copies onto a folder what another one hands down to new files, its group and default ACL, or
 * what mkdir would have given a new folder. The first reports failure to its caller; the second
 * returns nothing and falls back on the umask when its probe folder cannot be made or examined.
 */
#include "hosts/capture/output/folder_attributes.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <sys/xattr.h>
#include <unistd.h>

#include <cerrno>
#include <optional>
#include <string>
#include <vector>

#include "hosts/capture/output/output_target.h"
#include "hosts/capture/output/temporary_names.h"

namespace adcrawl::capture {
namespace {

constexpr char kDefaultAcl[] = "system.posix_acl_default";
constexpr char kAccessAcl[] = "system.posix_acl_access";
// Permissions with the set-user-ID, set-group-ID and sticky bits, without the file type st_mode
// also holds.
constexpr mode_t kModeBits = 07777;
// What mkdir is asked for: without a default ACL, a umask of 022 leaves 0755.
constexpr mode_t kNewFolderPermissions = 0777;
constexpr mode_t kPrivatePermissions = 0700;

// The value of an ACL, or nothing where there is none (or no ACLs at all). A
// folder held by its path alone is read through its name in /proc.
std::optional<std::vector<char>> Acl(int fd, const char* name) {
  const std::string path = "/proc/self/fd/" + std::to_string(fd);
  const auto get = [&](void* value, std::size_t size) {
    const ssize_t got = ::fgetxattr(fd, name, value, size);
    return got >= 0 || errno != EBADF ? got : ::getxattr(path.c_str(), name, value, size);
  };
  std::vector<char> value;
  for (;;) {
    const ssize_t size = get(nullptr, 0);
    if (size < 0) {
      return std::nullopt;
    }
    value.resize(static_cast<std::size_t>(size));
    const ssize_t got = get(value.data(), value.size());
    if (got >= 0) {
      value.resize(static_cast<std::size_t>(got));
      return value;
    }
    // ERANGE means the ACL grew after it was sized, so both calls are made again.
    if (errno != ERANGE) {
      return std::nullopt;
    }
  }
}

// `fd` gets `acl`, or loses the one it has.
bool SetAcl(int fd, const char* name, const std::optional<std::vector<char>>& acl) {
  if (acl) {
    return ::fsetxattr(fd, name, acl->data(), acl->size(), 0) == 0;
  }
  // Having no ACL to remove, or no support for them, is already the state wanted.
  return ::fremovexattr(fd, name) == 0 || errno == ENODATA || errno == ENOTSUP;
}

}  // namespace

bool GiveWhatFolderGives(int folder, int destination) {
  struct stat theirs {};
  struct stat ours {};
  if (::fstat(destination, &theirs) != 0 || ::fstat(folder, &ours) != 0) {
    return false;
  }
  // The group is changed before the bit is set, since chmod drops set-group-ID for a caller
  // outside the folder's group who lacks the privilege.
  if ((theirs.st_mode & S_ISGID) != 0) {
    if (ours.st_gid != theirs.st_gid &&
        ::fchown(folder, static_cast<uid_t>(-1), theirs.st_gid) != 0) {
      return false;
    }
    if (::fchmod(folder, kPrivatePermissions | S_ISGID) != 0) {
      return false;
    }
  } else if ((ours.st_mode & S_ISGID) != 0 && ::fchmod(folder, kPrivatePermissions) != 0) {
    return false;
  }
  // Read again because fchmod can succeed and still leave the set-group-ID bit out.
  if (::fstat(folder, &ours) != 0 || (ours.st_mode & S_ISGID) != (theirs.st_mode & S_ISGID)) {
    return false;
  }
  // A default ACL the folder inherited from its own parent is removed where the destination has
  // none.
  return SetAcl(folder, kDefaultAcl, Acl(destination, kDefaultAcl));
}

void MakeAsMkdirWould(int folder, int parent) {
  // A folder of our own made there beside it shows what mkdir gives.
  for (int attempt = 0; attempt < kNameAttempts; ++attempt) {
    const std::string probe = RandomTemporaryName();
    if (::mkdirat(parent, probe.c_str(), kNewFolderPermissions) != 0) {
      if (errno == EEXIST) {
        continue;
      }
      break;
    }
    struct stat made {};
    // A umask that takes away the owner's read permission can make this open fail; the probe is
    // still removed, and the umask decides the mode.
    const int probe_fd =
        ::openat(parent, probe.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
    const bool seen = probe_fd >= 0 && ::fstat(probe_fd, &made) == 0;
    const std::optional<std::vector<char>> acl =
        probe_fd >= 0 ? Acl(probe_fd, kAccessAcl) : std::nullopt;
    if (probe_fd >= 0) {
      ::close(probe_fd);
    }
    ::unlinkat(parent, probe.c_str(), AT_REMOVEDIR);
    if (seen) {
      // Setting an access ACL rewrites the permission bits, so the mode comes after it.
      SetAcl(folder, kAccessAcl, acl);
      ::fchmod(folder, made.st_mode & kModeBits);
      return;
    }
    break;
  }
  // Short of that, the mode the umask leaves.
  ::fchmod(folder, AllowedByUmask(kNewFolderPermissions));
}

}  // namespace adcrawl::capture
