#pragma once

#include <sys/types.h>

#include <optional>
#include <string>
#include <vector>

namespace adcrawl::capture::testing {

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

struct ToolRun {
  int status = -1;         // as a shell shows it: 128 + n when signal n ended the tool
  bool signalled = false;  // ended by a signal
  std::string out;
  std::string err;
};

// How the tool is started. It always runs with umask 022.
struct ToolSetup {
  std::optional<long> file_size_bytes;   // RLIMIT_FSIZE
  std::optional<long> memory_bytes;      // RLIMIT_AS, as ulimit -v sets it
  bool ignore_file_size_signal = false;  // SIGXFSZ ignored, as a parent may leave it
  bool ignore_pipe_signal = false;       // and SIGPIPE
  int stdout_fd = -1;                    // standard output, instead of a file kept in ToolRun
  std::string stdin_path;                // standard input, instead of the test's own
  std::vector<int> passed_fds;           // inherited under their own numbers
  bool close_standard_streams = false;   // started with descriptors 0, 1 and 2 closed
  bool close_standard_input = false;     // and with descriptor 0 alone closed
  // Started in a mount namespace of its own where /proc/self/fd is empty, so
  // that no unnamed temporary can be linked in (root only; it exits with
  // kCannotPrepare where the system refuses).
  bool hide_fds = false;
  // Started as this user, its groups none but its own (root only).
  std::optional<uid_t> user;
};

inline constexpr int kCannotPrepare = 125;

// The real adcrawl-capture executable, started at construction. Dropped while
// it runs, it is killed.
class ToolProcess {
 public:
  explicit ToolProcess(const std::vector<std::string>& arguments, const ToolSetup& setup = {});
  ~ToolProcess();
  ToolProcess(const ToolProcess&) = delete;
  ToolProcess& operator=(const ToolProcess&) = delete;

  // Waits until it holds a file open whose path starts with `prefix` and has
  // written into it, so that a signal finds a run under way. False when it
  // ended first.
  bool AwaitWritingUnder(const std::string& prefix) const;
  void Signal(int signal) const;
  // Whether it has not ended yet.
  bool Running() const;
  ToolRun Wait();

 private:
  ScratchFolder streams_;
  bool keeps_stdout_;
  pid_t pid_ = -1;
};

// Runs the tool and waits for it.
ToolRun RunTool(const std::vector<std::string>& arguments, const ToolSetup& setup = {});

}  // namespace adcrawl::capture::testing
