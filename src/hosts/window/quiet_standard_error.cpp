#include "hosts/window/quiet_standard_error.h"

#include <fcntl.h>
#include <unistd.h>

#include <cstdio>

namespace adcrawl::window {

QuietStandardError::QuietStandardError() {
  // The copy is above the standard descriptors, and a closed standard error is
  // left closed: only descriptor 2 is ever put back.
  saved_ = fcntl(STDERR_FILENO, F_DUPFD_CLOEXEC, STDERR_FILENO + 1);
  if (saved_ < 0) {
    return;
  }
  int ends[2];
  if (pipe2(ends, O_CLOEXEC | O_NONBLOCK) != 0) {
    return;
  }
  std::fflush(stderr);
  if (dup2(ends[1], STDERR_FILENO) < 0) {
    close(ends[0]);
  } else {
    pipe_read_ = ends[0];
  }
  close(ends[1]);
}

QuietStandardError::~QuietStandardError() {
  if (pipe_read_ >= 0) {
    std::fflush(stderr);
    dup2(saved_, STDERR_FILENO);
    close(pipe_read_);
  }
  if (saved_ >= 0) {
    close(saved_);
  }
}

}  // namespace adcrawl::window
