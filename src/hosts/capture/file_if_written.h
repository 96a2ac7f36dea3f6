#pragma once

#include <cstddef>
#include <string>

#include "hosts/capture/output/output.h"

namespace adcrawl::capture {

// The file of an export that may end with nothing to write, when no frame
// came or not the one it waits for: then nothing is put at its path, not even
// an empty file.
class FileIfWritten {
 public:
  explicit FileIfWritten(const std::string& path) : file_(path) {}

  void Write(const void* data, std::size_t bytes) {
    written_ = true;
    file_.Write(data, bytes);
  }
  void Finish() {
    if (written_) {
      file_.Finish();
    }
  }
  void Commit() {
    if (written_) {
      file_.Commit();
    }
  }
  void Revert() {
    if (written_) {
      file_.Revert();
    }
  }

  OutputFile& file() { return file_; }

 private:
  OutputFile file_;
  bool written_ = false;
};

}  // namespace adcrawl::capture
