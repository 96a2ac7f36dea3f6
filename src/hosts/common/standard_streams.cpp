#include "hosts/common/standard_streams.h"

#include <fcntl.h>
#include <unistd.h>

#include <array>
#include <cerrno>

namespace adcrawl::hosts {
namespace {

constexpr int kStandardStreams = 3;

std::array<bool, kStandardStreams> closed_at_start{};

}  // namespace

void OpenClosedStandardStreams() {
  for (int fd = 0; fd < kStandardStreams; ++fd) {
    if (::fcntl(fd, F_GETFD) == -1 && errno == EBADF) {
      closed_at_start.at(fd) = true;
      // The lowest free descriptor: this one, as those below are open.
      ::open("/dev/null", fd == STDIN_FILENO ? O_RDONLY : O_WRONLY);
    }
  }
}

bool WasClosedAtStart(int fd) { return fd >= 0 && fd < kStandardStreams && closed_at_start.at(fd); }

std::string StreamName(int fd) {
  static const std::array<const char*, kStandardStreams> kNames = {
      "standard input", "standard output", "standard error"};
  return kNames.at(fd);
}

}  // namespace adcrawl::hosts
