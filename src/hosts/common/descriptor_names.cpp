/*
 * Finds which descriptor of this process a path stands for, if any. DescriptorNamed goes by the
 * spelling alone. DescriptorReached follows links one at a time and asks DescriptorNamed along the
 * way, because resolving the whole path at once would go through the descriptor to the file behind
 * it and lose the number.
 */
#include "hosts/common/descriptor_names.h"

#include <sys/stat.h>
#include <unistd.h>

#include <charconv>
#include <climits>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string_view>
#include <vector>

namespace adcrawl::hosts {
namespace {

// As many links as the kernel follows in one path.
constexpr int kMostLinks = 40;

// The whole rest must be a number that fits an int: after /dev/fd/, "3" gives 3, while "3/x" and
// an empty rest give nothing.
std::optional<int> NumberAfter(const std::string& text, std::string_view folder) {
  if (text.rfind(folder, 0) != 0) {
    return std::nullopt;
  }
  const char* first = text.data() + folder.size();
  const char* last = text.data() + text.size();
  int descriptor = 0;
  const auto [end, error] = std::from_chars(first, last, descriptor);
  if (error != std::errc{} || end != last || first == last) {
    return std::nullopt;
  }
  return descriptor;
}

// The folder as the system spells it, links resolved; empty where it is not there.
std::string Canonical(const std::string& folder) {
  const std::unique_ptr<char, decltype(&std::free)> resolved(::realpath(folder.c_str(), nullptr),
                                                             &std::free);
  return resolved ? std::string(resolved.get()) : std::string();
}

}  // namespace

std::optional<int> DescriptorNamed(const std::string& path) {
  // Makes /dev//fd/./1 into /dev/fd/1 without looking at the disk, so links stay unresolved.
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
  // The spelling realpath gives for /proc/self/fd, needed when DescriptorReached passes a resolved
  // folder.
  const std::string own = "/proc/" + std::to_string(::getpid()) + "/fd/";
  for (const std::string_view folder :
       {std::string_view("/dev/fd/"), std::string_view("/proc/self/fd/"),
        std::string_view("/proc/thread-self/fd/"), std::string_view(own)}) {
    if (const std::optional<int> descriptor = NumberAfter(normal, folder)) {
      return descriptor;
    }
  }
  return std::nullopt;
}

std::optional<int> DescriptorReached(const std::string& path) {
  std::string at = path;
  // Round 0 looks at the path itself, so 40 links can be followed and their end still examined; a
  // circle of links ends as no descriptor.
  for (int link = 0; link <= kMostLinks; ++link) {
    // Asked before the folder is resolved, as /proc/thread-self/fd would turn into a
    // /proc/.../task/... path that DescriptorNamed does not know.
    if (const std::optional<int> descriptor = DescriptorNamed(at)) {
      return descriptor;
    }
    const std::filesystem::path name(at);
    // Only the parent is resolved, so that a link in the last name is still there to be read. A
    // bare name is looked up in the current folder.
    const std::string folder =
        Canonical(name.has_parent_path() ? name.parent_path().string() : std::string("."));
    if (folder.empty()) {
      return std::nullopt;
    }
    at = folder + "/" + name.filename().string();
    // Asked again because the folder may itself have been a link to /dev/fd.
    if (const std::optional<int> descriptor = DescriptorNamed(at)) {
      return descriptor;
    }
    struct stat status {};
    if (::lstat(at.c_str(), &status) != 0 || !S_ISLNK(status.st_mode)) {
      return std::nullopt;
    }
    std::vector<char> target(PATH_MAX + 1);
    const ssize_t length = ::readlink(at.c_str(), target.data(), target.size() - 1);
    if (length < 0) {
      return std::nullopt;
    }
    // readlink adds no terminating zero, so the length marks the end.
    const std::string next(target.data(), static_cast<std::size_t>(length));
    if (!next.empty() && next.front() == '/') {
      at = next;
    } else {
      // A relative target counts from the link's own folder: ../b read in /tmp/a becomes
      // /tmp/a/../b.
      at = folder;
      at.append("/").append(next);
    }
  }
  return std::nullopt;
}

}  // namespace adcrawl::hosts
