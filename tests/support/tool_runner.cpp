/*
 * Starts the capture tool as a child process under conditions a test chooses, and collects its
 * exit status and output. The ToolProcess constructor forks; the child applies the ToolSetup in
 * Prepare and then executes the tool, while the parent may watch or signal it until Wait reaps it.
 * Output goes to files in the process's own ScratchFolder, which Wait reads once the child has
 * ended. Failures before the tool runs show up as exit statuses: 125 or 126 from the preparation,
 * 127 when the exec fails.
 */
#include "support/tool_runner.h"

#include <fcntl.h>
#include <grp.h>
#include <sched.h>
#include <sys/mount.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <stdexcept>
#include <thread>

#include "hosts/common/argument_vector.h"

namespace adcrawl::capture::testing {
namespace {

constexpr mode_t kToolUmask = 022;
constexpr auto kPollInterval = std::chrono::milliseconds(10);
constexpr auto kLongestWait = std::chrono::seconds(60);

std::string Slurp(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// Leaves with _exit on failure, since the forked child must not flush the stdio buffers or run the
// exit handlers it copied from the test.
void RedirectTo(const std::string& path, int fd) {
  const int file = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
  if (file < 0 || ::dup2(file, fd) < 0) {
    ::_exit(126);
  }
  ::close(file);
}

// In the child, between fork and exec.
void Prepare(const ToolSetup& setup, const std::string& out_path, const std::string& err_path) {
  // The streams are put in place first, while the child still has the test's user, limits and view
  // of the file system.
  if (!setup.stdin_path.empty()) {
    const int input = ::open(setup.stdin_path.c_str(), O_RDONLY);
    if (input < 0 || ::dup2(input, STDIN_FILENO) < 0) {
      ::_exit(126);
    }
    ::close(input);
  }
  if (setup.stdout_fd >= 0) {
    ::dup2(setup.stdout_fd, STDOUT_FILENO);
  } else {
    RedirectTo(out_path, STDOUT_FILENO);
  }
  RedirectTo(err_path, STDERR_FILENO);
  // Clearing the descriptor flags removes close-on-exec, so these stay open in the tool.
  for (const int fd : setup.passed_fds) {
    ::fcntl(fd, F_SETFD, 0);
  }
  if (setup.close_standard_input) {
    ::close(STDIN_FILENO);
  }
  // Closing follows the redirections, so the output files exist and Wait reads them as empty.
  if (setup.close_standard_streams) {
    for (const int fd : {STDIN_FILENO, STDOUT_FILENO, STDERR_FILENO}) {
      ::close(fd);
    }
  }
  // An ignored signal stays ignored across exec, unlike a handler. A write over the size limit
  // then fails with EFBIG instead of ending the tool.
  if (setup.ignore_file_size_signal) {
    std::signal(SIGXFSZ, SIG_IGN);
  }
  if (setup.ignore_pipe_signal) {
    std::signal(SIGPIPE, SIG_IGN);
  }
  if (setup.file_size_bytes) {
    const rlimit limit{static_cast<rlim_t>(*setup.file_size_bytes),
                       static_cast<rlim_t>(*setup.file_size_bytes)};
    ::setrlimit(RLIMIT_FSIZE, &limit);
  }
  if (setup.memory_bytes) {
    const rlimit limit{static_cast<rlim_t>(*setup.memory_bytes),
                       static_cast<rlim_t>(*setup.memory_bytes)};
    ::setrlimit(RLIMIT_AS, &limit);
  }
  ::umask(kToolUmask);
  // The process number survives exec, so this is the same directory the tool will see as
  // /proc/self/fd.
  char own_fds[32];
  std::snprintf(own_fds, sizeof own_fds, "/proc/%d/fd", static_cast<int>(::getpid()));
  // The private remount keeps the tmpfs from spreading to the test's own mounts. All this needs
  // root, so it comes before the change of user.
  if (setup.hide_fds &&
      (::unshare(CLONE_NEWNS) != 0 ||
       ::mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) != 0 ||
       ::mount("tmpfs", own_fds, "tmpfs", MS_NOSUID | MS_NODEV, "size=4k") != 0)) {
    ::_exit(kCannotPrepare);
  }
  // The user goes last, because giving up root first would take away the right to change the
  // groups.
  if (setup.user &&
      (::setgroups(0, nullptr) != 0 || ::setgid(*setup.user) != 0 || ::setuid(*setup.user) != 0)) {
    ::_exit(kCannotPrepare);
  }
  // A tree under a private home (root's, say) is out of the other user's reach.
  if (setup.user && ::access(ADCRAWL_CAPTURE_TOOL, X_OK) != 0) {
    // Standard error normally leads to the file already, so this text reaches the test as
    // ToolRun::err.
    static constexpr char kUnreachable[] = "the other user cannot reach the built tool";
    [[maybe_unused]] const ssize_t written =
        ::write(STDERR_FILENO, kUnreachable, sizeof kUnreachable - 1);
    ::_exit(kCannotPrepare);
  }
}

}  // namespace

ToolProcess::ToolProcess(const std::vector<std::string>& arguments, const ToolSetup& setup)
    : keeps_stdout_(setup.stdout_fd < 0) {
  const std::string out_path = streams_.Path("stdout");
  const std::string err_path = streams_.Path("stderr");
  // Built before the fork, so the child finds its arguments ready.
  hosts::ArgumentVector argv(ADCRAWL_CAPTURE_TOOL, arguments);
  pid_ = ::fork();
  if (pid_ == 0) {
    Prepare(setup, out_path, err_path);
    ::execv(ADCRAWL_CAPTURE_TOOL, argv.data());
    ::_exit(127);
  }
}

ToolProcess::~ToolProcess() {
  // Wait and a failed fork both leave pid_ at -1, and kill with -1 would signal every process it
  // may reach. The child is reaped before streams_ is destroyed, so its folder is removed only
  // after it has ended.
  if (pid_ > 0) {
    ::kill(pid_, SIGKILL);
    ::waitpid(pid_, nullptr, 0);
  }
}

// Polls the links in the tool's descriptor directory every 10 ms, for at most 60 seconds. Calling
// stat through the link reaches the open file itself, even one without a name in any folder.
bool ToolProcess::AwaitWritingUnder(const std::string& prefix) const {
  const std::string fds = "/proc/" + std::to_string(pid_) + "/fd";
  const auto deadline = std::chrono::steady_clock::now() + kLongestWait;
  while (std::chrono::steady_clock::now() < deadline) {
    std::error_code error;
    for (const auto& entry : std::filesystem::directory_iterator(fds, error)) {
      const std::string target = std::filesystem::read_symlink(entry.path(), error).string();
      struct stat status {};
      if (!error && target.rfind(prefix, 0) == 0 && ::stat(entry.path().c_str(), &status) == 0 &&
          status.st_size > 0) {
        return true;
      }
    }
    if (!Running()) {
      return false;
    }
    std::this_thread::sleep_for(kPollInterval);
  }
  throw std::runtime_error("the tool never wrote under " + prefix);
}

void ToolProcess::Signal(int signal) const { ::kill(pid_, signal); }

// WNOWAIT leaves an ended child for Wait to reap, and WNOHANG returns at once with si_pid still 0
// while it runs.
bool ToolProcess::Running() const {
  siginfo_t ended{};
  return ::waitid(P_PID, static_cast<id_t>(pid_), &ended, WEXITED | WNOHANG | WNOWAIT) != 0 ||
         ended.si_pid != pid_;
}

// Reaps before reading, so both files are complete.
ToolRun ToolProcess::Wait() {
  int wait_status = 0;
  ::waitpid(pid_, &wait_status, 0);
  pid_ = -1;
  ToolRun run;
  run.signalled = WIFSIGNALED(wait_status);
  // A tool ended by SIGTERM, signal 15, gets 128 + 15 = 143.
  run.status = run.signalled ? 128 + WTERMSIG(wait_status) : WEXITSTATUS(wait_status);
  run.out = keeps_stdout_ ? Slurp(streams_.Path("stdout")) : std::string();
  run.err = Slurp(streams_.Path("stderr"));
  return run;
}

ToolRun RunTool(const std::vector<std::string>& arguments, const ToolSetup& setup) {
  ToolProcess tool(arguments, setup);
  return tool.Wait();
}

ScratchFolder::ScratchFolder() {
  // mkdtemp replaces the six X characters in this string, so afterwards it holds the real path.
  std::string pattern =
      (std::filesystem::temp_directory_path() / "adcrawl-capture-test-XXXXXX").string();
  if (::mkdtemp(pattern.data()) == nullptr) {
    throw std::runtime_error("cannot make a scratch folder");
  }
  path_ = pattern;
}

ScratchFolder::~ScratchFolder() {
  std::error_code ignored;
  // A test may have taken away the folder's permissions, which would stop the removal. Errors are
  // ignored because a destructor must not throw.
  std::filesystem::permissions(path_, std::filesystem::perms::owner_all,
                               std::filesystem::perm_options::add, ignored);
  std::filesystem::remove_all(path_, ignored);
}

std::vector<std::string> ScratchFolder::Names() const {
  std::vector<std::string> names;
  for (const auto& entry : std::filesystem::directory_iterator(path_)) {
    names.push_back(entry.path().filename().string());
  }
  // Directory order is unspecified, so sorting lets tests compare against a fixed list.
  std::sort(names.begin(), names.end());
  return names;
}

}  // namespace adcrawl::capture::testing
