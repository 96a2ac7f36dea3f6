#include "hosts/capture/output_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <filesystem>
#include <vector>

#include "hosts/capture/io_error.h"

namespace adcrawl::capture {
namespace {

// mkstemp creates the file for the owner only; a finished export gets the
// permissions any other new file would.
void GiveDefaultPermissions(int fd) {
  const mode_t mask = umask(0);
  umask(mask);
  fchmod(fd, 0666 & ~mask);
}

}  // namespace

OutputFile::OutputFile(std::string path) : path_(std::move(path)) {
  if (path_ == kStandardOutputName) {
    fd_ = STDOUT_FILENO;
    return;
  }
  const std::filesystem::path target(path_);
  const std::filesystem::path folder = target.has_parent_path() ? target.parent_path() : ".";
  // A hidden name beside the target; appended, since GCC 12 falsely warns on "." + name.
  std::string hidden(1, '.');
  hidden += target.filename().string();
  hidden += ".XXXXXX";
  const std::string pattern = (folder / hidden).string();
  std::vector<char> name(pattern.begin(), pattern.end());
  name.push_back('\0');
  fd_ = mkstemp(name.data());
  if (fd_ < 0) {
    throw IoErrorFromErrno("cannot create", path_);
  }
  temporary_path_ = name.data();
  GiveDefaultPermissions(fd_);
}

OutputFile::~OutputFile() { Discard(); }

void OutputFile::Write(const void* data, std::size_t bytes) {
  const auto* next = static_cast<const char*>(data);
  while (bytes > 0) {
    const ssize_t written = ::write(fd_, next, bytes);
    if (written < 0 && errno == EINTR) {
      continue;
    }
    if (written <= 0) {
      throw IoErrorFromErrno("cannot write", path_);
    }
    next += written;
    bytes -= static_cast<std::size_t>(written);
  }
}

void OutputFile::Commit() {
  if (temporary_path_.empty()) {
    committed_ = true;
    return;
  }
  const int fd = fd_;
  fd_ = -1;
  if (::close(fd) != 0) {
    throw IoErrorFromErrno("cannot write", path_);
  }
  if (std::rename(temporary_path_.c_str(), path_.c_str()) != 0) {
    throw IoErrorFromErrno("cannot write", path_);
  }
  committed_ = true;
}

void OutputFile::Discard() {
  if (temporary_path_.empty() || committed_) {
    return;
  }
  if (fd_ >= 0) {
    ::close(fd_);
  }
  ::unlink(temporary_path_.c_str());
}

}  // namespace adcrawl::capture
