/*
 * Asks statx whether a folder or an entry in it would refuse a later rename, and throws IoError
 * with the reason. Entries are looked up through the folder's descriptor. Where statx fails for
 * the folder itself, the checks that depend on it are skipped.
 */
#include "hosts/capture/output/entry_checks.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

#include "hosts/capture/output/output.h"

namespace adcrawl::capture {
namespace {

// "" where the entry may be changed, else why not.
const char* FixedAttribute(const struct statx& status) {
  // The mask tells which attributes the file system reports; one outside it counts as not set.
  const auto attributes = status.stx_attributes & status.stx_attributes_mask;
  if ((attributes & STATX_ATTR_IMMUTABLE) != 0) {
    return "is immutable";
  }
  if ((attributes & STATX_ATTR_APPEND) != 0) {
    return "is append-only";
  }
  return "";
}

bool StatEntry(int folder_fd, const char* name, int flags, struct statx& status) {
  return ::statx(folder_fd, name, flags | AT_STATX_SYNC_AS_STAT, STATX_BASIC_STATS | STATX_MNT_ID,
                 &status) == 0;
}

// Something mounted at the name (a file bound there, as a container's volume):
// a rename can neither replace nor remove it.
bool IsMountPoint(const struct statx& entry, const struct statx& folder) {
  if ((entry.stx_attributes_mask & STATX_ATTR_MOUNT_ROOT) != 0) {
    return (entry.stx_attributes & STATX_ATTR_MOUNT_ROOT) != 0;
  }
  // Without the mount-root attribute, a mount ID unlike the folder's shows a mount, but only where
  // statx filled in both.
  return (entry.stx_mask & folder.stx_mask & STATX_MNT_ID) != 0 &&
         entry.stx_mnt_id != folder.stx_mnt_id;
}

}  // namespace

void CheckChangeableFolder(int folder_fd, const std::string& shown) {
  struct statx status {};
  if (StatEntry(folder_fd, "", AT_EMPTY_PATH, status)) {
    const std::string fixed = FixedAttribute(status);
    if (!fixed.empty()) {
      throw IoError(shown + " " + fixed);
    }
  }
}

void CheckReplaceableEntry(int folder_fd, const std::string& name, const std::string& shown) {
  struct statx entry {};
  if (!StatEntry(folder_fd, name.c_str(), AT_SYMLINK_NOFOLLOW, entry)) {
    // With no entry at the name, the rename has nothing to replace.
    if (errno == ENOENT) {
      return;
    }
    throw IoErrorFromErrno("cannot write", shown);
  }
  struct statx folder {};
  const bool folder_known = StatEntry(folder_fd, "", AT_EMPTY_PATH, folder);
  if (folder_known && IsMountPoint(entry, folder)) {
    throw IoError(shown + " is a mount point, which no rename can replace");
  }
  const mode_t type = entry.stx_mode & S_IFMT;
  if (type == S_IFDIR) {
    throw IoError(shown + " is a folder");
  }
  // A symbolic link passes because a rename replaces the link itself, not what it leads to.
  if (type != S_IFREG && type != S_IFLNK) {
    throw IoError(shown + " is not a regular file");
  }
  const std::string fixed = FixedAttribute(entry);
  if (!fixed.empty()) {
    throw IoError(shown + " " + fixed);
  }
  // In a folder of mode 1777 owned by root, user 1000 may replace a file of user 1000 but not one
  // of user 1001.
  const uid_t us = ::geteuid();
  // Root may replace anything; others only their own, or anything in their own folder.
  if (folder_known && (folder.stx_mode & S_ISVTX) != 0 && us != 0 && entry.stx_uid != us &&
      folder.stx_uid != us) {
    throw IoError(shown + " belongs to another user, in a folder with the sticky bit");
  }
}

}  // namespace adcrawl::capture
