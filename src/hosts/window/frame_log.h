#pragma once

#include <cstdint>
#include <fstream>

namespace adcrawl::window {

// One line per picture shown, "<retrace> <monotonic nanoseconds> <pictures>",
// for measuring the window's pace from outside: the last is how many pictures
// the program had made by then, shown or skipped. Only written when asked for.
class FrameLog {
 public:
  explicit FrameLog(const char* path) : file_(path) {}

  void Record(std::uint64_t retrace, std::uint64_t pictures);

 private:
  std::ofstream file_;
};

}  // namespace adcrawl::window
