#include "hosts/window/quiet_standard_error.h"

#include <fcntl.h>
#include <unistd.h>

#include <cstdio>

namespace adcrawl::window {

QuietStandardError::QuietStandardError() {
  int ends[2];
  if (pipe2(ends, O_CLOEXEC | O_NONBLOCK) != 0) {
    return;
  }
  std::fflush(stderr);
  saved_ = fcntl(STDERR_FILENO, F_DUPFD_CLOEXEC, 0);
  if (saved_ < 0 || dup2(ends[1], STDERR_FILENO) < 0) {
    close(ends[0]);
  } else {
    pipe_read_ = ends[0];
  }
  close(ends[1]);
}

QuietStandardError::~QuietStandardError() {
  if (pipe_read_ < 0) {
    if (saved_ >= 0) {
      close(saved_);
    }
    return;
  }
  std::fflush(stderr);
  dup2(saved_, STDERR_FILENO);
  close(saved_);
  close(pipe_read_);
}

}  // namespace adcrawl::window
