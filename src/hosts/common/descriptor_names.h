#pragma once

#include <optional>
#include <string>

namespace adcrawl::hosts {

// The descriptor of this process that `path` names as it is spelt
// (/dev/stdin, /dev/stdout, /dev/stderr, /dev/fd/N, /proc/self/fd/N and the
// like), where it names one.
std::optional<int> DescriptorNamed(const std::string& path);

// The same through every symbolic link on the way, a folder's included: a link
// to /dev/stdin, or a name in a link to /proc/self/fd.
std::optional<int> DescriptorReached(const std::string& path);

}  // namespace adcrawl::hosts
