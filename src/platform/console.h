#pragma once

#include <cstdio>

namespace adcrawl::platform {

// Where DOS's one-character console output goes. Hosts adapt it to their own
// streams, so the emulated PC carries no stream library.
class Console {
 public:
  virtual ~Console() = default;
  virtual void Put(char character) = 0;
  // After a whole line: the host may hold characters until then.
  virtual void Flush() {}
};

// A console on a C stream.
class FileConsole final : public Console {
 public:
  explicit FileConsole(std::FILE* stream) : stream_(stream) {}
  void Put(char character) override { std::fputc(character, stream_); }
  void Flush() override { std::fflush(stream_); }

 private:
  std::FILE* stream_;
};

}  // namespace adcrawl::platform
