#include "hosts/capture/output/output_target.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <charconv>
#include <filesystem>
#include <string_view>

#include "hosts/capture/output/capture_errors.h"
#include "hosts/capture/output/output_file.h"
#include "hosts/common/standard_streams.h"

namespace adcrawl::capture {
namespace {

constexpr mode_t kModeBits = 07777;

// Names under which the system shows a descriptor of this process. They are
// written through that descriptor: never replaced, whatever it leads to.
std::optional<int> DescriptorNamed(const std::string& path) {
  if (path == kStandardOutputName) {
    return STDOUT_FILENO;
  }
  const std::string normal = std::filesystem::path(path).lexically_normal().string();
  if (normal == "/dev/stdin") {
    return STDIN_FILENO;
  }
  if (normal == "/dev/stdout") {
    return STDOUT_FILENO;
  }
  if (normal == "/dev/stderr") {
    return STDERR_FILENO;
  }
  for (const std::string_view folder : {"/dev/fd/", "/proc/self/fd/"}) {
    if (normal.rfind(folder, 0) != 0) {
      continue;
    }
    const char* first = normal.data() + folder.size();
    const char* last = normal.data() + normal.size();
    int descriptor = 0;
    const auto [end, error] = std::from_chars(first, last, descriptor);
    if (error == std::errc{} && end == last && first != last) {
      return descriptor;
    }
  }
  return std::nullopt;
}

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
    errno = ENOTDIR;
    throw IoErrorFromErrno("cannot create", path);
  }
  if (::access(folder.c_str(), W_OK | X_OK) != 0) {
    throw IoErrorFromErrno("cannot create", path);
  }
}

PathIdentity IdentityOfDescriptor(int descriptor, const std::string& path) {
  struct stat status {};
  if (::fstat(descriptor, &status) != 0) {
    return {0, 0, path};
  }
  return {status.st_dev, status.st_ino, {}};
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
    target.kind = OutputTarget::Kind::kStream;
    target.descriptor = *descriptor;
    target.standard_output = IdentityOf(path) == standard_output;
    return target;
  }
  struct stat status {};
  if (::stat(path.c_str(), &status) == 0) {
    if (S_ISDIR(status.st_mode)) {
      throw IoError(path + " is a folder");
    }
    if (!S_ISREG(status.st_mode)) {
      target.kind =
          S_ISSOCK(status.st_mode) ? OutputTarget::Kind::kSocket : OutputTarget::Kind::kStream;
      target.standard_output = IdentityOf(path) == standard_output;
      return target;
    }
    target.replaced =
        OutputTarget::Replaced{status.st_mode & kModeBits, status.st_uid, status.st_gid};
  } else if (errno != ENOENT) {
    throw IoErrorFromErrno("cannot write", path);
  }
  target.folder = FolderOf(path);
  target.name = std::filesystem::path(path).filename().string();
  CheckWritableFolder(target.folder, path);
  return target;
}

FolderTarget ResolveFolderTarget(const std::string& path) {
  struct stat status {};
  if (::stat(path.c_str(), &status) != 0) {
    if (errno != ENOENT) {
      throw IoErrorFromErrno("cannot create folder", path);
    }
    const std::string parent = FolderOf(path);
    CheckWritableFolder(parent, path);
    return {false, parent};
  }
  if (!S_ISDIR(status.st_mode)) {
    throw IoError(path + " is not a folder");
  }
  if (::access(path.c_str(), W_OK | X_OK) != 0) {
    throw IoErrorFromErrno("cannot write into", path);
  }
  // Beside the folder, so that nothing in it changes before the commit; inside
  // it only where the rename could not reach it from there.
  std::error_code error;
  const std::string parent = std::filesystem::canonical(path, error).parent_path().string();
  struct stat parent_status {};
  if (!error && ::stat(parent.c_str(), &parent_status) == 0 &&
      parent_status.st_dev == status.st_dev && ::access(parent.c_str(), W_OK | X_OK) == 0) {
    return {true, parent};
  }
  return {true, path};
}

PathIdentity IdentityOf(const std::string& path) {
  if (const std::optional<int> descriptor = DescriptorNamed(path)) {
    return IdentityOfDescriptor(*descriptor, path);
  }
  struct stat status {};
  if (::stat(path.c_str(), &status) == 0) {
    return {status.st_dev, status.st_ino, {}};
  }
  std::error_code error;
  const std::filesystem::path absolute = std::filesystem::absolute(path, error);
  std::filesystem::path resolved = std::filesystem::weakly_canonical(absolute, error);
  if (error) {
    resolved = absolute.lexically_normal();
  }
  return {0, 0, resolved.string()};
}

PathIdentity IdentityOfStandardOutput() {
  return IdentityOfDescriptor(STDOUT_FILENO, kStandardOutputName);
}

mode_t AllowedByUmask(mode_t permissions) {
  const mode_t mask = umask(0);
  umask(mask);
  return permissions & ~mask;
}

bool NamesStandardOutput(const std::string& path) { return DescriptorNamed(path) == STDOUT_FILENO; }

std::string ShownName(const std::string& path) {
  return path == kStandardOutputName ? "standard output" : path;
}

}  // namespace adcrawl::capture
