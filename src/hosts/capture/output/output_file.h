#pragma once

#include <cstddef>
#include <optional>
#include <string>

#include "hosts/capture/output/capture_errors.h"
#include "hosts/capture/output/output_target.h"

namespace adcrawl::capture {

// One output's bytes. A new name or a regular file is written to an unnamed
// temporary in the same folder and appears under its name only at Commit,
// replacing what was there with its owner, group and mode where allowed;
// dropped without Commit, it leaves nothing behind. Anything else that exists at the path (a
// device, a FIFO, a socket, a descriptor such as /dev/stdout) and "-", standard
// output, are written in place as the bytes come, and never replaced.
class OutputFile {
 public:
  // What the bytes are: binary bytes are refused for a terminal.
  enum class Content { kBinary, kText };
  // Throws IoError when nothing can be written there, and UsageError for binary
  // bytes to a terminal.
  explicit OutputFile(const std::string& path, Content content = Content::kBinary);
  // A new file created at once as `name` in a folder nobody else looks into;
  // messages call it `shown_as`.
  static OutputFile CreateIn(int folder_fd, const std::string& name, const std::string& shown_as);
  ~OutputFile();
  OutputFile(const OutputFile&) = delete;
  OutputFile& operator=(const OutputFile&) = delete;

  // Throws IoError, or Stopped for a stop signal or a reader gone from standard output.
  void Write(const void* data, std::size_t bytes);
  // After the last byte: all that can fail short of the rename. A file's data
  // is made durable and linked in under a short hidden name beside its path,
  // which must still be free for it (not a folder).
  void Finish();
  // Puts a file in place: a rename within its folder.
  void Commit();

  const std::string& shown_as() const { return shown_as_; }
  // The folder of a file put in place by Commit; -1 for a stream.
  int folder() const { return folder_fd_; }

 private:
  OutputFile(std::string shown_as, int fd) : shown_as_(std::move(shown_as)), fd_(fd) {}
  void OpenTemporary(const OutputTarget& target);
  void OpenStream(const std::string& path, const OutputTarget& target, Content content);
  void LinkHidden();
  void CheckStillReplaceable() const;

  std::string shown_as_;
  std::string name_;             // in folder_fd_, for a file put in place by Commit
  std::string named_temporary_;  // the hidden name in folder_fd_, once there is one
  int folder_fd_ = -1;           // the folder of a file put in place by Commit
  std::optional<OutputTarget::Replaced> replaced_;  // what the file takes over at Finish
  int fd_ = -1;
  bool standard_output_ = false;
  bool committed_ = false;
};

inline constexpr const char* kStandardOutputName = "-";

// Why binary bytes are refused for a terminal.
std::string TerminalRefusal(const std::string& shown_as);

// The name the capture tool gives the temporaries it makes beside an output.
inline constexpr const char* kTemporaryPrefix = ".adcrawl-capture-";

}  // namespace adcrawl::capture
