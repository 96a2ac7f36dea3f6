/*
 * Keeps bytes in a file without a name until they can be copied to their output. The constructor
 * opens it in the output's folder, or in a temporary one when the output has none. Write appends
 * and counts in size_, and CopyTo reads that many bytes from offset 0 with pread, which leaves the
 * write position where it was.
 */
#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <string>
#include <vector>

#include "hosts/capture/output/output.h"
#include "hosts/capture/output/temporary_names.h"

namespace adcrawl::capture {
namespace {

// 65536 bytes a read: with full reads, 150000 bytes go out as 65536, 65536 and 18928.
constexpr std::size_t kCopyBytes = 1 << 16;

int OpenUnnamed(int folder) {
  const int fd = ::openat(folder, ".", O_TMPFILE | O_RDWR | O_CLOEXEC, 0600);
  // EISDIR and ENOENT are how kernels that do not know O_TMPFILE refuse it. Other errors are
  // returned at once.
  if (fd >= 0 || (errno != EOPNOTSUPP && errno != EISDIR && errno != ENOENT)) {
    return fd;
  }
  // A file system without unnamed files: a hidden name, gone at once.
  for (int attempt = 0; attempt < kNameAttempts; ++attempt) {
    const std::string name = RandomTemporaryName();
    // O_EXCL refuses a name already in use, a link included, so no existing file is opened and
    // then unlinked.
    const int named = ::openat(folder, name.c_str(), O_RDWR | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
    if (named >= 0) {
      ::unlinkat(folder, name.c_str(), 0);
      return named;
    }
    if (errno != EEXIST) {
      break;
    }
  }
  return -1;
}

}  // namespace

SpoolFile::SpoolFile(const OutputFile& output) : shown_as_(output.shown_as()) {
  int folder = output.folder();
  // Declared out here because `folder` only borrows its descriptor, which must stay open until
  // OpenUnnamed is done.
  UniqueFd temporary_folder;
  std::string making = "cannot make room on disk for";
  if (folder < 0) {
    const char* tmpdir = std::getenv("TMPDIR");
    // An empty TMPDIR counts as unset.
    const bool from_environment = tmpdir != nullptr && *tmpdir != '\0';
    const std::string path = from_environment ? tmpdir : "/tmp";
    temporary_folder = UniqueFd(::open(path.c_str(), O_PATH | O_DIRECTORY | O_CLOEXEC));
    folder = temporary_folder.get();
    // The stream is not where the bytes wait, so its name alone would mislead.
    const std::string in =
        "temporary file in " + std::string(from_environment ? "TMPDIR " : "") + path + " for";
    making = "cannot make a " + in;
    writing_ = "cannot write the " + in;
  }
  // Calling openat with a folder that did not open would put EBADF in place of the real errno.
  fd_ = UniqueFd(folder < 0 ? -1 : OpenUnnamed(folder));
  if (!fd_.valid()) {
    throw IoErrorFromErrno(making, shown_as_);
  }
}

void SpoolFile::Write(const void* data, std::size_t bytes) {
  const auto* next = static_cast<const char*>(data);
  while (bytes > 0) {
    // Checked every round, so a write cut short by a signal stops here instead of being retried.
    ThrowIfStopped();
    const ssize_t written = ::write(fd_.get(), next, bytes);
    if (written < 0 && errno == EINTR) {
      continue;
    }
    if (written <= 0) {
      // A stop signal may be why the write failed, as SIGXFSZ is at the file size limit, and it
      // goes before the IoError.
      ThrowIfStopped();
      throw IoErrorFromErrno(writing_, shown_as_);
    }
    next += written;
    bytes -= static_cast<std::size_t>(written);
    size_ += static_cast<std::size_t>(written);
  }
}

void SpoolFile::CopyTo(OutputFile& out) {
  std::vector<char> buffer(kCopyBytes);
  for (std::size_t at = 0; at < size_;) {
    const ssize_t got = ::pread(fd_.get(), buffer.data(), buffer.size(), static_cast<off_t>(at));
    if (got < 0 && errno == EINTR) {
      continue;
    }
    if (got <= 0) {
      throw IoErrorFromErrno(writing_, shown_as_);
    }
    out.Write(buffer.data(), static_cast<std::size_t>(got));
    at += static_cast<std::size_t>(got);
  }
}

}  // namespace adcrawl::capture
