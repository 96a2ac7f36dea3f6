#include <fcntl.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstring>
#include <vector>

#include "hosts/capture/output/entry_checks.h"
#include "hosts/capture/output/extended_attributes.h"
#include "hosts/capture/output/output.h"
#include "hosts/capture/output/output_target.h"
#include "hosts/capture/output/renames.h"
#include "hosts/capture/output/temporary_names.h"
#include "hosts/common/stop_signals.h"

namespace adcrawl::capture {
namespace {

constexpr mode_t kNewFilePermissions = 0666;

std::string DescriptorPath(int fd) { return "/proc/self/fd/" + std::to_string(fd); }

// A stream socket on the file system, which open() cannot reach.
int ConnectSocket(const std::string& path) {
  sockaddr_un address{};
  address.sun_family = AF_UNIX;
  if (path.size() >= sizeof address.sun_path) {
    errno = ENAMETOOLONG;
    return -1;
  }
  std::memcpy(address.sun_path, path.c_str(), path.size() + 1);
  const int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
  if (fd < 0) {
    return -1;
  }
  // NOLINTNEXTLINE(cppcoreguidelines-pro-type-reinterpret-cast): the sockets API
  if (::connect(fd, reinterpret_cast<const sockaddr*>(&address), sizeof address) != 0) {
    const int error = errno;
    ::close(fd);
    errno = error;
    return -1;
  }
  return fd;
}

}  // namespace

void TakeOver(int fd, const ReplacedFile& replaced) {
  constexpr mode_t kPermissionBits = 0777;
  const bool same_owner = ::fchown(fd, replaced.owner, replaced.group) == 0;
  ::fchmod(fd, same_owner ? replaced.mode : replaced.mode & kPermissionBits);
  CopyExtendedAttributes(replaced.path, fd, same_owner);
}

std::string TerminalRefusal(const std::string& shown_as) {
  return shown_as + " is a terminal, and the frames are binary: redirect it";
}

OutputFile::OutputFile(const std::string& path, Content content) : shown_as_(ShownName(path)) {
  const OutputTarget target = ResolveOutputTarget(path);
  standard_output_ = target.standard_output;
  if (target.kind == OutputTarget::Kind::kFile) {
    OpenTemporary(target);
  } else {
    OpenStream(path, target, content);
  }
}

OutputFile::OutputFile(std::string shown_as, int fd) : shown_as_(std::move(shown_as)), fd_(fd) {}

OutputFile OutputFile::CreateIn(int folder_fd, const std::string& name,
                                const std::string& shown_as) {
  const int fd =
      ::openat(folder_fd, name.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC,
               kNewFilePermissions);
  if (fd < 0) {
    throw IoErrorFromErrno("cannot create", shown_as);
  }
  return {shown_as, fd};
}

void OutputFile::OpenTemporary(const OutputTarget& target) {
  // Everything later goes relative to the folder, so only the name's length counts.
  folder_fd_ = ::open(target.folder.c_str(), O_PATH | O_DIRECTORY | O_CLOEXEC);
  if (folder_fd_ < 0) {
    throw IoErrorFromErrno("cannot create", shown_as_);
  }
  name_ = target.name;
  fd_ = ::openat(folder_fd_, ".", O_TMPFILE | O_WRONLY | O_CLOEXEC, kNewFilePermissions);
  // Linking it in at the end goes through /proc.
  if (fd_ >= 0 && ::access(DescriptorPath(fd_).c_str(), F_OK) != 0) {
    ::close(fd_);
    fd_ = -1;
  }
  for (int attempt = 0; fd_ < 0 && attempt < kNameAttempts; ++attempt) {
    std::string name = RandomTemporaryName();
    fd_ = ::openat(folder_fd_, name.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC,
                   kNewFilePermissions);
    if (fd_ >= 0) {
      named_temporary_.swap(name);  // cannot throw once the file is there
    } else if (errno != EEXIST) {
      break;
    }
  }
  if (fd_ < 0) {
    throw IoErrorFromErrno("cannot create", shown_as_);
  }
  if (target.replaced) {
    replaced_ = std::make_unique<const ReplacedFile>(*target.replaced);
  }
}

void OutputFile::OpenStream(const std::string& path, const OutputTarget& target, Content content) {
  for (;;) {
    ThrowIfStopped();
    if (target.descriptor >= 0) {
      fd_ = ::fcntl(target.descriptor, F_DUPFD_CLOEXEC, STDERR_FILENO + 1);
    } else if (target.kind == OutputTarget::Kind::kSocket) {
      fd_ = ConnectSocket(path);
    } else {
      // A FIFO waits here for its reader.
      fd_ = ::open(path.c_str(), O_WRONLY | O_NOCTTY | O_CLOEXEC);
    }
    if (fd_ >= 0) {
      break;
    }
    if (errno != EINTR) {
      throw IoErrorFromErrno("cannot write", shown_as_);
    }
  }
  if (content == Content::kBinary && ::isatty(fd_) != 0) {
    throw UsageError(TerminalRefusal(shown_as_));
  }
}

OutputFile::~OutputFile() {
  if (fd_ >= 0) {
    ::close(fd_);
  }
  // Before the commit, our file; after it, what it replaced, now that all are in place.
  if (!named_temporary_.empty() && (placed_ == Placed::kNothing || placed_ == Placed::kExchanged)) {
    ::unlinkat(folder_fd_, named_temporary_.c_str(), 0);
  }
  if (folder_fd_ >= 0) {
    ::close(folder_fd_);
  }
}

void OutputFile::Write(const void* data, std::size_t bytes) {
  const auto* next = static_cast<const char*>(data);
  while (bytes > 0) {
    ThrowIfStopped();
    const ssize_t written = ::write(fd_, next, bytes);
    if (written > 0) {
      next += written;
      bytes -= static_cast<std::size_t>(written);
      continue;
    }
    const int error = errno;
    if (error == EINTR) {
      continue;
    }
    // SIGXFSZ comes with the failed write that caused it.
    ThrowIfStopped();
    // Whoever left SIGPIPE ignored asked for a failed write instead.
    if (error == EPIPE && standard_output_ && !hosts::IgnoredAtStart(SIGPIPE)) {
      throw Stopped{SIGPIPE};
    }
    errno = error;
    throw IoErrorFromErrno("cannot write", shown_as_);
  }
}

void OutputFile::Finish() {
  if (folder_fd_ < 0) {
    return;
  }
  // After the last write, which would drop a set-user-ID bit for a user other than root.
  if (replaced_) {
    TakeOver(fd_, *replaced_);
  }
  if (::fsync(fd_) != 0) {
    throw IoErrorFromErrno("cannot write", shown_as_);
  }
  CheckStillReplaceable();
}

void OutputFile::LinkHidden() {
  if (!named_temporary_.empty()) {
    return;
  }
  // An unnamed file can only be linked to a new name; the rename then replaces the path.
  const std::string source = DescriptorPath(fd_);
  for (int attempt = 0; attempt < kNameAttempts; ++attempt) {
    std::string name = RandomTemporaryName();
    if (::linkat(AT_FDCWD, source.c_str(), folder_fd_, name.c_str(), AT_SYMLINK_FOLLOW) == 0) {
      named_temporary_.swap(name);
      return;
    }
    if (errno != EEXIST) {
      break;
    }
  }
  throw IoErrorFromErrno("cannot write", shown_as_);
}

// What has appeared at the path since the start must neither make the rename
// fail (a folder, an immutable file) nor be replaced by it (a device, a FIFO,
// a socket).
void OutputFile::CheckStillReplaceable() const {
  struct stat status {};
  if (::fstatat(folder_fd_, name_.c_str(), &status, AT_SYMLINK_NOFOLLOW) == 0 &&
      S_ISDIR(status.st_mode)) {
    throw IoError(shown_as_ + " is a folder");
  }
  if (::fstatat(folder_fd_, name_.c_str(), &status, 0) == 0 && !S_ISREG(status.st_mode)) {
    throw IoError(shown_as_ + " is no longer a regular file or a new name");
  }
  CheckChangeableFolder(folder_fd_, "the folder of " + shown_as_);
  CheckReplaceableEntry(folder_fd_, name_, shown_as_);
}

void OutputFile::Commit() {
  if (folder_fd_ < 0) {
    return;
  }
  // Once more, just before the rename, and before the hidden link, which a
  // folder made append-only since could not lose again.
  CheckStillReplaceable();
  LinkHidden();
  placed_ = MoveIntoPlace(folder_fd_, named_temporary_, folder_fd_, name_, shown_as_);
}

void OutputFile::Revert() {
  if (placed_ == Placed::kNothing) {
    return;
  }
  TakeBack(folder_fd_, named_temporary_, folder_fd_, name_, placed_, shown_as_);
  placed_ = Placed::kNothing;
}

}  // namespace adcrawl::capture
