#pragma once

#include <cstddef>
#include <string>

namespace adcrawl::capture {

// A file that appears under its name only once it is complete: the bytes go to
// a temporary in the same folder, renamed into place by Commit. Dropped without
// Commit, it leaves nothing behind. The name "-" is standard output, written
// as the bytes come.
class OutputFile {
 public:
  explicit OutputFile(std::string path);
  ~OutputFile();
  OutputFile(const OutputFile&) = delete;
  OutputFile& operator=(const OutputFile&) = delete;

  void Write(const void* data, std::size_t bytes);
  void Commit();

 private:
  void Discard();

  std::string path_;
  std::string temporary_path_;  // empty for standard output
  int fd_ = -1;
  bool committed_ = false;
};

inline constexpr const char* kStandardOutputName = "-";

}  // namespace adcrawl::capture
