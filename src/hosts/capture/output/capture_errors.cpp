/*
 * Turns errno into an IoError message, so it must be called before another call changes errno.
 */
#include "hosts/capture/output/capture_errors.h"

#include <cerrno>
#include <cstring>

namespace adcrawl::capture {

IoError IoErrorFromErrno(const std::string& what, const std::string& path) {
  return IoError{what + " " + path + ": " + std::strerror(errno)};
}

}  // namespace adcrawl::capture
