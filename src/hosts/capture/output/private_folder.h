#pragma once

#include <string>
#include <vector>

#include "hosts/capture/output/output_file.h"

namespace adcrawl::capture {

// Files made in a folder of their own, beside their destination folder, and
// moved into it together at Commit: until then nothing in the destination is
// created, replaced or removed. Dropped without Commit, it removes what it
// made and nothing else.
class PrivateFolder {
 public:
  // Throws IoError when the destination cannot take the files.
  explicit PrivateFolder(const std::string& destination);
  ~PrivateFolder();
  PrivateFolder(const PrivateFolder&) = delete;
  PrivateFolder& operator=(const PrivateFolder&) = delete;

  OutputFile Create(const std::string& name);
  // After the last file: their data made durable, and nothing in the way of
  // the commit. A file replaced keeps its permission bits.
  void Finish();
  void Commit();

 private:
  std::string destination_;
  bool destination_exists_;
  std::string path_;
  std::vector<std::string> names_;
  bool committed_ = false;
};

}  // namespace adcrawl::capture
