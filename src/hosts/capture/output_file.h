#pragma once

#include <cstddef>
#include <string>

#include "hosts/capture/output_target.h"

namespace adcrawl::capture {

// One output's bytes. A new name or a regular file is written to an unnamed
// temporary in the same folder and appears under its name only at Commit,
// replacing what was there with the same permission bits; dropped without
// Commit, it leaves nothing behind. Anything else that exists at the path (a
// device, a FIFO, a socket, a descriptor such as /dev/stdout) and "-", standard
// output, are written in place as the bytes come, and never replaced.
class OutputFile {
 public:
  // Throws IoError when nothing can be written there.
  explicit OutputFile(const std::string& path);
  // A new file created under its name at once, for a folder nobody else looks
  // into; messages call it `shown_as`.
  static OutputFile CreateNew(const std::string& path, const std::string& shown_as);
  ~OutputFile();
  OutputFile(const OutputFile&) = delete;
  OutputFile& operator=(const OutputFile&) = delete;

  // Throws IoError, or Stopped for a stop signal or a reader gone from standard output.
  void Write(const void* data, std::size_t bytes);
  // After the last byte: a file's data is made durable.
  void Finish();
  // Puts a file in place.
  void Commit();

 private:
  OutputFile(std::string shown_as, int fd) : shown_as_(std::move(shown_as)), fd_(fd) {}
  void OpenTemporary(const OutputTarget& target);
  void OpenStream(const std::string& path, const OutputTarget& target);
  void RenameInto(const std::string& temporary);

  std::string path_;
  std::string shown_as_;
  std::string folder_;           // set for a file put in place by Commit
  std::string named_temporary_;  // where the file system has no unnamed temporaries
  int fd_ = -1;
  bool standard_output_ = false;
  bool committed_ = false;
};

inline constexpr const char* kStandardOutputName = "-";

// The name the capture tool gives the temporaries it makes beside an output.
inline constexpr const char* kTemporaryPrefix = ".adcrawl-capture-";

}  // namespace adcrawl::capture
