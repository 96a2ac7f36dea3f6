#pragma once

#include <optional>
#include <string>
#include <vector>

namespace adcrawl::capture::testing {

struct ToolRun {
  int status = -1;
  std::string out;
  std::string err;
};

struct ToolLimits {
  std::optional<long> file_size_bytes;  // RLIMIT_FSIZE, with SIGXFSZ ignored
  std::string stdout_path;              // standard output goes there instead of being kept
};

// Runs the real adcrawl-capture executable and waits for it.
ToolRun RunTool(const std::vector<std::string>& arguments, const ToolLimits& limits = {});

// A fresh empty folder for one test, removed with everything in it afterwards.
class ScratchFolder {
 public:
  ScratchFolder();
  ~ScratchFolder();
  ScratchFolder(const ScratchFolder&) = delete;
  ScratchFolder& operator=(const ScratchFolder&) = delete;

  std::string Path(const std::string& name) const { return path_ + "/" + name; }
  std::vector<std::string> Names() const;  // sorted, hidden ones included

 private:
  std::string path_;
};

}  // namespace adcrawl::capture::testing
