#include "hosts/capture/output/private_folder.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>

#include "hosts/capture/output/capture_errors.h"

namespace adcrawl::capture {
namespace {

constexpr mode_t kPermissionBits = 0777;

}  // namespace

PrivateFolder::PrivateFolder(const std::string& destination) : destination_(destination) {
  const FolderTarget target = ResolveFolderTarget(destination);
  destination_exists_ = target.exists;
  std::string pattern = target.private_place + "/" + kTemporaryPrefix + "XXXXXX";
  if (::mkdtemp(pattern.data()) == nullptr) {
    throw IoErrorFromErrno("cannot create folder", destination);
  }
  path_ = pattern;
}

PrivateFolder::~PrivateFolder() {
  if (committed_) {
    return;
  }
  for (const std::string& name : names_) {
    ::unlink((path_ + "/" + name).c_str());
  }
  ::rmdir(path_.c_str());
}

OutputFile PrivateFolder::Create(const std::string& name) {
  names_.push_back(name);
  return OutputFile::CreateNew(path_ + "/" + name, destination_ + "/" + name);
}

void PrivateFolder::Finish() {
  const int folder = ::open(path_.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (folder < 0 || ::syncfs(folder) != 0) {
    const int error = errno;
    if (folder >= 0) {
      ::close(folder);
    }
    errno = error;
    throw IoErrorFromErrno("cannot write", destination_);
  }
  ::close(folder);
  if (!destination_exists_) {
    ::chmod(path_.c_str(), AllowedByUmask(kPermissionBits));
    return;
  }
  for (const std::string& name : names_) {
    const std::string target = destination_ + "/" + name;
    struct stat status {};
    if (::lstat(target.c_str(), &status) != 0) {
      continue;
    }
    if (S_ISDIR(status.st_mode)) {
      throw IoError(target + " is a folder");
    }
    if (S_ISREG(status.st_mode)) {
      ::chmod((path_ + "/" + name).c_str(), status.st_mode & kPermissionBits);
    }
  }
}

void PrivateFolder::Commit() {
  if (!destination_exists_ && std::rename(path_.c_str(), destination_.c_str()) == 0) {
    committed_ = true;
    return;
  }
  // The destination was there, or has appeared since the start.
  for (const std::string& name : names_) {
    if (std::rename((path_ + "/" + name).c_str(), (destination_ + "/" + name).c_str()) != 0) {
      throw IoErrorFromErrno("cannot write", destination_ + "/" + name);
    }
  }
  ::rmdir(path_.c_str());
  committed_ = true;
}

}  // namespace adcrawl::capture
