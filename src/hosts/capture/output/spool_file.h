#pragma once

#include <cstddef>
#include <string>

#include "hosts/capture/output/output_file.h"
#include "hosts/capture/output/unique_fd.h"

namespace adcrawl::capture {

// Bytes kept on disk rather than in memory until they can be copied into
// their output: an unnamed file beside the output where it is a file, else in
// TMPDIR (or /tmp). Nothing of it stays behind.
class SpoolFile {
 public:
  // Messages name the output. Throws IoError.
  explicit SpoolFile(const OutputFile& output);

  // Throws IoError, or Stopped for a stop signal.
  void Write(const void* data, std::size_t bytes);
  // Everything written, onto the end of `out`.
  void CopyTo(OutputFile& out);

 private:
  std::string shown_as_;
  UniqueFd fd_;
  std::size_t size_ = 0;
};

}  // namespace adcrawl::capture
