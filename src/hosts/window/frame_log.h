#pragma once

#include <cstdint>
#include <fstream>

namespace adcrawl::window {

// One line per picture shown, "<retrace> <monotonic nanoseconds>", for measuring
// the window's pace from outside. Only written when asked for.
class FrameLog {
 public:
  explicit FrameLog(const char* path) : file_(path) {}

  void Record(std::uint64_t retrace);

 private:
  std::ofstream file_;
};

}  // namespace adcrawl::window
