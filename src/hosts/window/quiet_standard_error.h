#pragma once

namespace adcrawl::window {

// While it lives, what the process writes on standard error goes nowhere: for
// libraries that report on stderr what their caller learns anyway. A pipe
// nobody reads takes the lines; once full, further writes fail rather than wait.
// No descriptor but standard error's own is changed, even while others are closed.
class QuietStandardError {
 public:
  QuietStandardError();
  ~QuietStandardError();
  QuietStandardError(const QuietStandardError&) = delete;
  QuietStandardError& operator=(const QuietStandardError&) = delete;

 private:
  int saved_ = -1;      // the real standard error
  int pipe_read_ = -1;  // the end nobody reads
};

}  // namespace adcrawl::window
