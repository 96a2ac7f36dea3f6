/*
 * An output takes one of two paths, chosen from its resolved target when it is constructed. A file
 * gets a temporary in its folder, which Write fills, Finish syncs and Commit renames over the
 * path, in that order. A stream is opened or duplicated and written directly. An empty folder_
 * marks outputs for which Finish and Commit have nothing to do, and the destructor unlinks a named
 * temporary that was not committed.
 */
#include "hosts/capture/output_file.h"

#include <fcntl.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstring>
#include <random>
#include <vector>

#include "hosts/capture/io_error.h"
#include "hosts/capture/stop_signals.h"

namespace adcrawl::capture {
namespace {

constexpr mode_t kNewFilePermissions = 0666;
constexpr int kNameAttempts = 100;
constexpr int kRandomLetters = 8;

std::string RandomTemporaryName(const std::string& folder) {
  static constexpr char kLetters[] = "abcdefghijklmnopqrstuvwxyz0123456789";
  std::random_device random;
  std::uniform_int_distribution<std::size_t> letter(0, sizeof kLetters - 2);
  std::string name = folder + "/" + kTemporaryPrefix;
  for (int n = 0; n < kRandomLetters; ++n) {
    name += kLetters[letter(random)];
  }
  return name;
}

// A stream socket on the file system, which open() cannot reach.
int ConnectSocket(const std::string& path) {
  sockaddr_un address{};
  address.sun_family = AF_UNIX;
  // The path must leave room for its terminator: with 108 bytes in sun_path, 107 characters fit
  // and 108 are refused.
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
    // close may change errno, and the caller reports the error from connect.
    const int error = errno;
    ::close(fd);
    errno = error;
    return -1;
  }
  return fd;
}

}  // namespace

OutputFile::OutputFile(const std::string& path) : path_(path), shown_as_(ShownName(path)) {
  const OutputTarget target = ResolveOutputTarget(path);
  standard_output_ = target.standard_output;
  if (target.kind == OutputTarget::Kind::kFile) {
    OpenTemporary(target);
  } else {
    OpenStream(path, target);
  }
}

OutputFile OutputFile::CreateNew(const std::string& path, const std::string& shown_as) {
  const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, kNewFilePermissions);
  if (fd < 0) {
    throw IoErrorFromErrno("cannot create", shown_as);
  }
  // folder_ stays empty, so this file has its name from the start and Commit leaves it there. The
  // braces build the result in place, as the class cannot be copied.
  return {shown_as, fd};
}

void OutputFile::OpenTemporary(const OutputTarget& target) {
  folder_ = target.folder;
  fd_ = ::open(folder_.c_str(), O_TMPFILE | O_WRONLY | O_CLOEXEC, kNewFilePermissions);
  // Linking it in at the commit goes through /proc.
  if (fd_ >= 0 && ::access(("/proc/self/fd/" + std::to_string(fd_)).c_str(), F_OK) != 0) {
    ::close(fd_);
    fd_ = -1;
  }
  if (fd_ < 0) {
    std::string pattern = folder_ + "/" + kTemporaryPrefix + "XXXXXX";
    // mkostemp writes the chosen name into the pattern and creates the file with mode 0600, so the
    // permissions an ordinary new file would get are set afterwards.
    fd_ = ::mkostemp(pattern.data(), O_CLOEXEC);
    if (fd_ < 0) {
      throw IoErrorFromErrno("cannot create", path_);
    }
    named_temporary_ = pattern;
    ::fchmod(fd_, AllowedByUmask(kNewFilePermissions));
  }
  // A replaced file's permissions come last, overriding those of a new file on either path.
  if (target.kept_permissions) {
    ::fchmod(fd_, *target.kept_permissions);
  }
}

void OutputFile::OpenStream(const std::string& path, const OutputTarget& target) {
  for (;;) {
    ThrowIfStopped();
    if (target.descriptor >= 0) {
      // A duplicate can be closed by the destructor while the original stays open. Its number is
      // at least 3, so it never takes the place of a closed standard stream.
      fd_ = ::fcntl(target.descriptor, F_DUPFD_CLOEXEC, STDERR_FILENO + 1);
    } else if (target.kind == OutputTarget::Kind::kSocket) {
      fd_ = ConnectSocket(path);
    } else {
      // A FIFO waits here for its reader.
      fd_ = ::open(path.c_str(), O_WRONLY | O_NOCTTY | O_CLOEXEC);
    }
    if (fd_ >= 0) {
      return;
    }
    // An interrupted open goes round to ThrowIfStopped, which is how a stop signal ends the wait
    // for a FIFO's reader.
    if (errno != EINTR) {
      throw IoErrorFromErrno("cannot write", shown_as_);
    }
  }
}

OutputFile::~OutputFile() {
  if (fd_ >= 0) {
    ::close(fd_);
  }
  if (!named_temporary_.empty() && !committed_) {
    ::unlink(named_temporary_.c_str());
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
    // Kept because the checks that follow must not affect which error is reported.
    const int error = errno;
    if (error == EINTR) {
      continue;
    }
    // SIGXFSZ comes with the failed write that caused it.
    ThrowIfStopped();
    // With SIGPIPE ignored, a reader gone from standard output shows up as EPIPE. It is turned
    // back into that signal, so the run stops instead of reporting a write error.
    if (error == EPIPE && standard_output_) {
      throw Stopped{SIGPIPE};
    }
    errno = error;
    throw IoErrorFromErrno("cannot write", shown_as_);
  }
}

void OutputFile::Finish() {
  // Only files with a folder are synced; fsync fails on pipes and sockets.
  if (!folder_.empty() && ::fsync(fd_) != 0) {
    throw IoErrorFromErrno("cannot write", shown_as_);
  }
}

void OutputFile::Commit() {
  if (folder_.empty()) {
    return;
  }
  if (!named_temporary_.empty()) {
    RenameInto(named_temporary_);
    committed_ = true;
    return;
  }
  // An unnamed file can only be linked to a new name; it then replaces the path.
  const std::string source = "/proc/self/fd/" + std::to_string(fd_);
  for (int attempt = 0; attempt < kNameAttempts; ++attempt) {
    const std::string temporary = RandomTemporaryName(folder_);
    // linkat never replaces an existing name, so EEXIST means another try. Following the symlink
    // reaches the open file behind the /proc entry.
    if (::linkat(AT_FDCWD, source.c_str(), AT_FDCWD, temporary.c_str(), AT_SYMLINK_FOLLOW) == 0) {
      RenameInto(temporary);
      committed_ = true;
      return;
    }
    if (errno != EEXIST) {
      break;
    }
  }
  throw IoErrorFromErrno("cannot write", shown_as_);
}

// rename swaps the path in one step, so a reader sees the old file or the new one. On failure the
// temporary is removed here, since the destructor does not know a name made by linkat.
void OutputFile::RenameInto(const std::string& temporary) {
  if (std::rename(temporary.c_str(), path_.c_str()) != 0) {
    const int error = errno;
    ::unlink(temporary.c_str());
    errno = error;
    throw IoErrorFromErrno("cannot write", shown_as_);
  }
}

}  // namespace adcrawl::capture
