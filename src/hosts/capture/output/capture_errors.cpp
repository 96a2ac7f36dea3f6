/*
 * Words a failed call's errno as an IoError, so nothing may change errno in between.
 */
#include <cerrno>
#include <cstring>

#include "hosts/capture/output/output.h"

namespace adcrawl::capture {

IoError IoErrorFromErrno(const std::string& what, const std::string& path) {
  return IoError{what + " " + path + ": " + std::strerror(errno)};
}

}  // namespace adcrawl::capture
