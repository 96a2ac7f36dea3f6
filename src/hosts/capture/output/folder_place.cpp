#include "hosts/capture/output/folder_place.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

#include "hosts/capture/output/entry_checks.h"
#include "hosts/capture/output/output.h"

namespace adcrawl::capture {
namespace {

bool EndsWith(const std::string& text, const std::string& end) {
  return text.size() >= end.size() && text.compare(text.size() - end.size(), end.size(), end) == 0;
}

// 0 stands for unknown, where statx fails or the kernel does not fill in the mount ID.
std::uint64_t MountOf(int fd) {
  struct statx status {};
  if (::statx(fd, "", AT_EMPTY_PATH, STATX_MNT_ID, &status) != 0 ||
      (status.stx_mask & STATX_MNT_ID) == 0) {
    return 0;
  }
  return status.stx_mnt_id;
}

bool Writable(int folder_fd) { return ::faccessat(folder_fd, ".", W_OK | X_OK, 0) == 0; }

// A folder that we may write into and search but not read (mode 0333) is
// still one we can put files in: held by its path alone.
int OpenFolder(int at, const char* path, int flags) {
  const int fd = ::openat(at, path, O_RDONLY | O_DIRECTORY | O_CLOEXEC | flags);
  return fd >= 0 || errno != EACCES ? fd
                                    : ::openat(at, path, O_PATH | O_DIRECTORY | O_CLOEXEC | flags);
}

// What is already in the folder at the names of the files to come.
void CheckEntries(const FolderPlace& place, const WillMake& will_make) {
  const int fd = ::openat(place.destination.get(), ".", O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  DIR* const entries = fd < 0 ? nullptr : ::fdopendir(fd);
  if (entries == nullptr) {
    const int error = errno;
    if (fd >= 0) {
      ::close(fd);
    }
    if (error == EACCES) {
      // Not ours to list: each frame is checked by its name before the renames.
      return;
    }
    errno = error;
    throw IoErrorFromErrno("cannot read", place.shown);
  }
  try {
    while (const dirent* entry = ::readdir(entries)) {
      if (will_make(entry->d_name)) {
        CheckReplaceableEntry(place.destination.get(), entry->d_name,
                              place.shown + "/" + entry->d_name);
      }
    }
  } catch (...) {
    ::closedir(entries);
    throw;
  }
  ::closedir(entries);
}

// Beside the folder, so that nothing in it changes before the commit; inside
// it only where a rename could not reach it from there.
UniqueFd PrivatePlace(const FolderPlace& place) {
  UniqueFd up(::openat(place.destination.get(), "..", O_PATH | O_DIRECTORY | O_CLOEXEC));
  // A rename between two mounts fails with EXDEV even on one file system, so mount IDs are
  // compared, not devices. An unknown mount falls back to the folder itself.
  const std::uint64_t mount = MountOf(place.destination.get());
  if (up.valid() && mount != 0 && MountOf(up.get()) == mount && Writable(up.get())) {
    return up;
  }
  return UniqueFd(::fcntl(place.destination.get(), F_DUPFD_CLOEXEC, 0));
}

}  // namespace

std::string FolderPath(const std::string& path) {
  std::string folder = path;
  for (;;) {
    // The size test keeps "/" as it is. "a/./" loses its slash, then "/.", and ends as "a".
    if (folder.size() > 1 && folder.back() == '/') {
      folder.pop_back();
    } else if (EndsWith(folder, "/.") && folder.size() > 2) {
      folder.resize(folder.size() - 2);
    } else {
      break;
    }
  }
  return folder == "/." ? "/" : folder;
}

FolderPlace OpenFolderPlace(const std::string& path, const WillMake& will_make) {
  FolderPlace place;
  place.shown = path;
  const std::string folder = FolderPath(path);
  const std::size_t slash = folder.rfind('/');
  const std::string last = slash == std::string::npos ? folder : folder.substr(slash + 1);
  if (last.empty() || last == "." || last == "..") {
    // No name of its own in a parent ("/", ".", ".."): it must be there.
    place.destination = UniqueFd(OpenFolder(AT_FDCWD, folder.c_str(), 0));
  } else {
    const std::string parent = slash == std::string::npos ? "."
                               : slash == 0               ? "/"
                                                          : folder.substr(0, slash);
    place.parent = UniqueFd(::open(parent.c_str(), O_PATH | O_DIRECTORY | O_CLOEXEC));
    if (!place.parent.valid()) {
      throw IoErrorFromErrno("cannot create folder", path);
    }
    place.name = last;
    place.destination = UniqueFd(OpenFolder(place.parent.get(), last.c_str(), O_NOFOLLOW));
    struct stat status {};
    if (!place.destination.valid() && (errno == ELOOP || errno == ENOTDIR) &&
        ::fstatat(place.parent.get(), last.c_str(), &status, AT_SYMLINK_NOFOLLOW) == 0 &&
        S_ISLNK(status.st_mode)) {
      // A symbolic link given at the start is followed, once.
      place.destination = UniqueFd(OpenFolder(place.parent.get(), last.c_str(), 0));
      if (!place.destination.valid()) {
        throw IoError(path + " is a symbolic link that leads to no folder");
      }
    }
  }
  if (!place.destination.valid()) {
    if (errno == ENOTDIR) {
      throw IoError(path + " is not a folder");
    }
    if (errno != ENOENT || !place.parent.valid()) {
      throw IoErrorFromErrno("cannot write into", path);
    }
    if (!Writable(place.parent.get())) {
      throw IoErrorFromErrno("cannot create folder", path);
    }
    CheckChangeableFolder(place.parent.get(), "the folder of " + path);
    place.place = UniqueFd(::fcntl(place.parent.get(), F_DUPFD_CLOEXEC, 0));
    return place;
  }
  place.parent = UniqueFd();
  if (!Writable(place.destination.get())) {
    throw IoErrorFromErrno("cannot write into", path);
  }
  CheckChangeableFolder(place.destination.get(), path);
  CheckEntries(place, will_make);
  place.place = PrivatePlace(place);
  if (!place.place.valid()) {
    throw IoErrorFromErrno("cannot write into", path);
  }
  return place;
}

}  // namespace adcrawl::capture
