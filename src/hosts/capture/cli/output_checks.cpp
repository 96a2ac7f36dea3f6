/*
 * Compares the requested outputs with each other, with standard output and with the frames a PNG
 * folder will receive, and throws at the first conflict. CheckOutputs makes three passes over the
 * requests: identities and terminals, then clashes with frame names, then the folders and targets
 * themselves. The order matters, because mistakes in the command line are to be reported before
 * trouble with the file system.
 */
#include "hosts/capture/cli/output_checks.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>

#include "hosts/capture/output/folder_place.h"
#include "hosts/capture/output/output_file.h"
#include "hosts/capture/output/output_target.h"
#include "hosts/capture/png_writers.h"
#include "hosts/common/standard_streams.h"

namespace adcrawl::capture {
namespace {

// Points into CaptureOptions::outputs, so that vector must stay unchanged while these are in use.
struct NamedIdentity {
  const OutputRequest* output;
  PathIdentity identity;
};

// "--raw FILE", as the output was given.
std::string Described(const OutputRequest& output) {
  return OptionNameOf(output.kind) + " " + output.path;
}

// A still or another file that --png DIR would also write as one of its frames.
void CheckNotAFrame(const CaptureOptions& options, const OutputRequest& output,
                    const std::vector<NamedIdentity>& folders) {
  const std::filesystem::path path(output.path);
  // A bare name has no parent path, so "." stands in for it; this lets --still x.png be compared
  // with --png given the current folder.
  const std::string folder = path.has_parent_path() ? path.parent_path().string() : ".";
  const PathIdentity folder_identity = IdentityOf(folder);
  const std::uint64_t first = options.recording.first_frame;
  // The last frame is inclusive: starting at 10 with 5 frames recorded gives 14.
  const std::uint64_t last = first + RecordedFrames(options.recording) - 1;
  for (const NamedIdentity& png : folders) {
    if (SameFile(png.identity, folder_identity) &&
        PngSequenceWriter::NamesFrame(path.filename().string(), first, last)) {
      throw UsageError(Described(output) + " is also one of the frames " + Described(*png.output) +
                       " writes");
    }
  }
}

// A terminal by any name, found without opening anything that could wait
// (a FIFO) or be written.
bool IsTerminal(const std::string& path) {
  if (NamesStandardOutput(path)) {
    return !hosts::WasClosedAtStart(STDOUT_FILENO) && ::isatty(STDOUT_FILENO) != 0;
  }
  struct stat status {};
  // stat follows symbolic links, so a link to a terminal is recognised too. A path that does not
  // exist yet, or is no character device, is answered without being opened.
  if (::stat(path.c_str(), &status) != 0 || !S_ISCHR(status.st_mode)) {
    return false;
  }
  // O_NOCTTY keeps the terminal from becoming this process's controlling one, and O_NONBLOCK keeps
  // the open from waiting on a device.
  const int fd = ::open(path.c_str(), O_WRONLY | O_NOCTTY | O_NONBLOCK | O_CLOEXEC);
  const bool terminal = fd >= 0 && ::isatty(fd) != 0;
  if (fd >= 0) {
    ::close(fd);
  }
  return terminal;
}

}  // namespace

bool CheckOutputs(const CaptureOptions& options) {
  const PathIdentity standard_output = IdentityOfStandardOutput();
  bool to_standard_output = false;
  std::vector<NamedIdentity> seen;
  std::vector<NamedIdentity> folders;
  for (const OutputRequest& output : options.outputs) {
    const PathIdentity identity = IdentityOf(output.path);
    // Decided by identity rather than by name, so a path to the file that standard output is
    // redirected to counts as well.
    const bool is_standard_output = SameFile(identity, standard_output);
    for (const NamedIdentity& earlier : seen) {
      if (SameFile(earlier.identity, identity)) {
        throw UsageError(
            NamesStandardOutput(earlier.output->path) && NamesStandardOutput(output.path)
                ? "only one output can go to standard output"
                : Described(*earlier.output) + " and " + Described(output) + " are the same file");
      }
    }
    seen.push_back({&output, identity});
    to_standard_output = to_standard_output || is_standard_output;
    if (output.kind == ExportKind::kPngFolder) {
      folders.push_back({&output, identity});
    } else if (IsTerminal(output.path)) {
      // Every export is binary.
      throw UsageError(TerminalRefusal(ShownName(output.path)));
    }
  }
  // Needs the complete list of folders, so that a --still given before its --png is caught too.
  for (const OutputRequest& output : options.outputs) {
    if (output.kind != ExportKind::kPngFolder) {
      CheckNotAFrame(options, output, folders);
    }
  }
  const std::uint64_t first = options.recording.first_frame;
  const std::uint64_t last = first + RecordedFrames(options.recording) - 1;
  for (const OutputRequest& output : options.outputs) {
    if (output.kind == ExportKind::kPngFolder) {
      // The predicate tells the check which names in the folder belong to this recording.
      OpenFolderPlace(output.path, [first, last](const std::string& name) {
        return PngSequenceWriter::NamesFrame(name, first, last);
      });
    } else {
      // Called for the errors it throws; its result is not needed here.
      ResolveOutputTarget(output.path);
    }
  }
  return to_standard_output;
}

}  // namespace adcrawl::capture
