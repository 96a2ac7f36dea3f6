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
  return ::statx(folder_fd, name, flags | AT_STATX_SYNC_AS_STAT, STATX_BASIC_STATS, &status) == 0;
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
    if (errno == ENOENT) {
      return;
    }
    throw IoErrorFromErrno("cannot write", shown);
  }
  const mode_t type = entry.stx_mode & S_IFMT;
  if (type == S_IFDIR) {
    throw IoError(shown + " is a folder");
  }
  if (type != S_IFREG && type != S_IFLNK) {
    throw IoError(shown + " is not a regular file");
  }
  const std::string fixed = FixedAttribute(entry);
  if (!fixed.empty()) {
    throw IoError(shown + " " + fixed);
  }
  struct statx folder {};
  const uid_t us = ::geteuid();
  // Root may replace anything; others only their own, or anything in their own folder.
  if (StatEntry(folder_fd, "", AT_EMPTY_PATH, folder) && (folder.stx_mode & S_ISVTX) != 0 &&
      us != 0 && entry.stx_uid != us && folder.stx_uid != us) {
    throw IoError(shown + " belongs to another user, in a folder with the sticky bit");
  }
}

}  // namespace adcrawl::capture
