/*
 * Runs the capture tool as a child process for a test and returns its exit status with what it
 * wrote on its two output streams. The streams go to files rather than pipes and are read only
 * after the child has ended, so a large output cannot fill a pipe and stall both sides. The files
 * lie in a scratch folder that lives as long as the call, unless the caller names a path for
 * standard output.
 */
#include "tool_runner.h"

#include <fcntl.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <stdexcept>

namespace adcrawl::capture::testing {
namespace {

std::string Slurp(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// Called in the child before exec, so a failure leaves through _exit with 126 and does not run the
// exit handlers copied from the parent.
void RedirectTo(const std::string& path, int fd) {
  const int file = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
  if (file < 0 || ::dup2(file, fd) < 0) {
    ::_exit(126);
  }
  ::close(file);
}

}  // namespace

ToolRun RunTool(const std::vector<std::string>& arguments, const ToolLimits& limits) {
  const ScratchFolder streams;
  const std::string out_path =
      limits.stdout_path.empty() ? streams.Path("stdout") : limits.stdout_path;
  const std::string err_path = streams.Path("stderr");
  std::vector<std::string> words = {ADCRAWL_CAPTURE_TOOL};
  words.insert(words.end(), arguments.begin(), arguments.end());
  // These pointers lead into the strings of `words`, which must stay unchanged until execv; the
  // list ends with the null pointer that execv requires.
  std::vector<char*> argv;
  argv.reserve(words.size() + 1);
  for (std::string& word : words) {
    argv.push_back(word.data());
  }
  argv.push_back(nullptr);
  const pid_t child = ::fork();
  if (child == 0) {
    RedirectTo(out_path, STDOUT_FILENO);
    RedirectTo(err_path, STDERR_FILENO);
    if (limits.file_size_bytes) {
      // An ignored signal stays ignored across exec, so a write past the limit fails with EFBIG in
      // the tool instead of killing it.
      std::signal(SIGXFSZ, SIG_IGN);
      const rlimit limit{static_cast<rlim_t>(*limits.file_size_bytes),
                         static_cast<rlim_t>(*limits.file_size_bytes)};
      ::setrlimit(RLIMIT_FSIZE, &limit);
    }
    ::execv(argv[0], argv.data());
    ::_exit(127);
  }
  int wait_status = 0;
  ::waitpid(child, &wait_status, 0);
  ToolRun run;
  // A child ended by a signal gives -1, while 126 and 127 also report a failed redirection or
  // exec.
  run.status = WIFEXITED(wait_status) ? WEXITSTATUS(wait_status) : -1;
  run.out = limits.stdout_path.empty() ? Slurp(out_path) : std::string();
  run.err = Slurp(err_path);
  return run;
}

ScratchFolder::ScratchFolder() {
  std::string pattern =
      (std::filesystem::temp_directory_path() / "adcrawl-capture-test-XXXXXX").string();
  // mkdtemp replaces the X's in place, so `pattern` holds the real folder name afterwards.
  if (::mkdtemp(pattern.data()) == nullptr) {
    throw std::runtime_error("cannot make a scratch folder");
  }
  path_ = pattern;
}

ScratchFolder::~ScratchFolder() {
  // With an error code remove_all reports a failed removal without throwing, which in a destructor
  // would end the test program.
  std::error_code ignored;
  std::filesystem::remove_all(path_, ignored);
}

std::vector<std::string> ScratchFolder::Names() const {
  std::vector<std::string> names;
  for (const auto& entry : std::filesystem::directory_iterator(path_)) {
    names.push_back(entry.path().filename().string());
  }
  // A directory iterator promises no order, so sorting lets tests compare whole lists.
  std::sort(names.begin(), names.end());
  return names;
}

}  // namespace adcrawl::capture::testing
