#pragma once

// Where adcrawl-capture's bytes go, all that the rest of the tool sees of it:
// the errors the tool throws, output files put in place safely, the private
// folder of a folder output, bytes spooled on disk, the stop signals, and the
// checks before a run.

#include <sys/types.h>
#include <unistd.h>

#include <csignal>
#include <cstddef>
#include <functional>
#include <memory>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

#include "hosts/common/usage_error.h"

namespace adcrawl::capture {

// Every error adcrawl-capture throws; main reports each on one line.

// Arguments the tool cannot act on: exit status 2.
using hosts::UsageError;

// A file that could not be created, written or put in place: exit status 1.
struct IoError : std::runtime_error {
  using std::runtime_error::runtime_error;
};

// "what PATH: reason" from the errno of the call that failed.
IoError IoErrorFromErrno(const std::string& what, const std::string& path);

// Thrown where the run notices a stop signal, or a reader that closed standard
// output, so that every temporary is taken away on the way out to main, which
// then ends as the signal does.
struct Stopped {
  int signal;
};

inline constexpr const char* kStandardOutputName = "-";

// The name the capture tool gives the temporaries it makes beside an output.
inline constexpr const char* kTemporaryPrefix = ".adcrawl-capture-";

// A descriptor closed with its owner.
class UniqueFd {
 public:
  UniqueFd() = default;
  explicit UniqueFd(int fd) : fd_(fd) {}
  ~UniqueFd() { Reset(); }
  UniqueFd(UniqueFd&& other) noexcept : fd_(std::exchange(other.fd_, -1)) {}
  UniqueFd& operator=(UniqueFd&& other) noexcept {
    if (this != &other) {
      Reset();
      fd_ = std::exchange(other.fd_, -1);
    }
    return *this;
  }
  UniqueFd(const UniqueFd&) = delete;
  UniqueFd& operator=(const UniqueFd&) = delete;

  int get() const { return fd_; }
  bool valid() const { return fd_ >= 0; }

 private:
  void Reset() {
    if (fd_ >= 0) {
      ::close(fd_);
      fd_ = -1;
    }
  }

  int fd_ = -1;
};

struct OutputTarget;
struct ReplacedFile;

// How a rename put a file at its name: in a new name; in place of what was
// there, which it was exchanged with and so can be put back; or, where the
// file system cannot exchange two names, replacing it for good.
enum class Placed { kNothing, kNew, kExchanged, kReplaced };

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
  // After the last byte: a file's data made durable, and its path checked
  // again (not a folder, not a mount point, nothing fixed).
  void Finish();
  // Puts a file in place: the same checks once more, a link under a short
  // hidden name beside its path and a rename within its folder, which keeps
  // what it replaces under the hidden name until the OutputFile goes.
  void Commit();
  // Puts back what Commit replaced. Throws IoError.
  void Revert();

  const std::string& shown_as() const { return shown_as_; }
  // The folder of a file put in place by Commit; -1 for a stream.
  int folder() const { return folder_fd_; }

 private:
  OutputFile(std::string shown_as, int fd);
  void OpenTemporary(const OutputTarget& target);
  void OpenStream(const std::string& path, const OutputTarget& target, Content content);
  void LinkHidden();
  void CheckStillReplaceable() const;

  std::string shown_as_;
  std::string name_;             // in folder_fd_, for a file put in place by Commit
  std::string named_temporary_;  // the hidden name in folder_fd_, once there is one
  int folder_fd_ = -1;           // the folder of a file put in place by Commit
  std::unique_ptr<const ReplacedFile> replaced_;  // what the file takes over at Finish
  int fd_ = -1;
  bool standard_output_ = false;
  Placed placed_ = Placed::kNothing;  // by Commit
};

// Whether a folder output makes a file of this name.
using WillMake = std::function<bool(const std::string& name)>;

struct FolderPlace;

// Files made in a folder of their own, beside their destination folder, and
// moved into it together at Commit: until then nothing in the destination is
// created, replaced or removed. Every step goes through descriptors opened at
// the start, so a folder swapped at either path during the run sends nothing
// elsewhere. Dropped without Commit, it removes what it made and nothing else.
class PrivateFolder {
 public:
  // Throws IoError when the destination cannot take the files.
  PrivateFolder(const std::string& destination, const WillMake& will_make);
  ~PrivateFolder();
  PrivateFolder(const PrivateFolder&) = delete;
  PrivateFolder& operator=(const PrivateFolder&) = delete;

  // Throws IoError where a file of that name is already there.
  std::unique_ptr<OutputFile> Create(const std::string& name);
  // After the last file: their data made durable, and nothing in the way of
  // the commit. A file replaced keeps its owner, group, mode and extended
  // attributes, as an OutputFile's does; new files get what the destination
  // gives its own, and a destination made here is made as mkdir would.
  void Finish();
  // Moves the files into the destination; what they replace is kept in the
  // private folder until it goes. Where a move fails, those before it are
  // taken back. Throws IoError.
  void Commit();
  // Puts back what Commit replaced. Throws IoError.
  void Revert();

 private:
  // Makes our folder in `place`, where it is to be.
  void MakeIn(const UniqueFd& place);
  // Whether our folder is still at its name beside the destination.
  bool StillAtItsName() const;
  void RemoveItsName() const;
  // Each file into `destination`; where one fails, those before it are taken back.
  void MoveFilesInto(int destination);
  void TakeBackMoved();

  std::unique_ptr<FolderPlace> place_;
  std::string name_;  // of the private folder in place_->place
  UniqueFd folder_;
  dev_t device_ = 0;
  ino_t inode_ = 0;
  std::vector<std::string> names_;  // only those we created
  std::vector<Placed> placed_;      // by Commit, for each of names_
  UniqueFd moved_into_;             // the folder the files were moved into, once they were
  bool renamed_ = false;            // the private folder itself put at the destination's name
};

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
  std::string writing_ = "cannot write";  // how a failed write begins its message
  UniqueFd fd_;
  std::size_t size_ = 0;
};

// Every signal that ends a program by default and leaves it able to clean up
// is noted (SIGINT, SIGTERM, SIGHUP, SIGQUIT, SIGXFSZ, SIGXCPU, SIGUSR1,
// SIGUSR2, SIGALRM, SIGVTALRM, SIGPROF, SIGIO, SIGPWR, SIGSTKFLT, the real-time
// signals, and SIGPIPE and the signals of a fault sent by another process),
// except those the caller chose to ignore. A SIGPIPE that a write to a closed
// pipe raises is not: that write fails instead; nor a fault of the tool's own,
// which ends it as before.
void CatchStopSignals();

// Throws Stopped once a stop signal has arrived.
void ThrowIfStopped();

// An output as the checks before the run see it.
struct PlannedOutput {
  std::string described;  // as it was given, "--raw FILE", for messages
  std::string path;
  WillMake makes;  // for a folder output, the names it makes there; empty for a file
};

// A file the run reads, which no output may write: "-" is standard input.
struct PlannedInput {
  std::string described;  // "--message FILE"
  std::string path;
};

// Finds every problem with the outputs that can be known before the run, in
// the order the outputs were given: first UsageError (two outputs reaching the
// same file, an output or a frame of a folder output that is one of the
// inputs by any spelling, a file that a folder output also makes, a terminal),
// then IoError (a file output that names a folder, a folder that is missing or
// not writable). Opens nothing. Returns whether standard output carries one.
bool CheckOutputs(const std::vector<PlannedOutput>& outputs,
                  const std::vector<PlannedInput>& inputs = {});

}  // namespace adcrawl::capture
