#include "hosts/capture/output/extended_attributes.h"

#include <sys/xattr.h>

#include <cerrno>
#include <cstring>
#include <vector>

namespace adcrawl::capture {
namespace {

constexpr char kCapabilities[] = "security.capability";

// The whole of a list or value, which may grow between the calls that size and read it.
template <typename Read>
bool ReadAll(std::vector<char>& out, Read read) {
  for (;;) {
    const ssize_t size = read(nullptr, 0);
    if (size < 0) {
      return false;
    }
    out.resize(static_cast<std::size_t>(size));
    const ssize_t got = read(out.data(), out.size());
    if (got >= 0) {
      out.resize(static_cast<std::size_t>(got));
      return true;
    }
    if (errno != ERANGE) {
      return false;
    }
  }
}

}  // namespace

void CopyExtendedAttributes(const std::string& path, int fd, bool same_owner) {
  std::vector<char> names;
  if (!ReadAll(names, [&](char* list, std::size_t size) {
        return ::listxattr(path.c_str(), list, size);
      })) {
    return;
  }
  std::vector<char> value;
  for (std::size_t at = 0; at < names.size(); at += std::strlen(&names[at]) + 1) {
    const char* name = &names[at];
    if (!same_owner && std::strcmp(name, kCapabilities) == 0) {
      continue;
    }
    if (ReadAll(value, [&](char* data, std::size_t size) {
          return ::getxattr(path.c_str(), name, data, size);
        })) {
      // What the file system or our rights refuse (trusted.*, security.*) stays behind.
      ::fsetxattr(fd, name, value.data(), value.size(), 0);
    }
  }
}

}  // namespace adcrawl::capture
