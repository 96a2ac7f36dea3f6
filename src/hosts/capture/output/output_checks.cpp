#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>

#include "hosts/capture/output/folder_place.h"
#include "hosts/capture/output/output.h"
#include "hosts/capture/output/output_target.h"
#include "hosts/common/message_source.h"
#include "hosts/common/standard_streams.h"

namespace adcrawl::capture {
namespace {

struct NamedIdentity {
  const PlannedOutput* output;
  PathIdentity identity;
};

// A file that a folder output would also make as one of its own.
void CheckNotMadeByAFolder(const PlannedOutput& output, const std::vector<NamedIdentity>& folders) {
  const std::filesystem::path path(output.path);
  const std::string folder = path.has_parent_path() ? path.parent_path().string() : ".";
  const PathIdentity folder_identity = IdentityOf(folder);
  for (const NamedIdentity& made : folders) {
    if (SameFile(made.identity, folder_identity) && made.output->makes(path.filename().string())) {
      throw UsageError(output.described + " is also one of the frames " + made.output->described +
                       " writes");
    }
  }
}

// Where a name stands: its folder and its last part.
struct Spelling {
  PathIdentity folder;
  std::string name;
};

Spelling SpellingOf(const std::filesystem::path& path) {
  return {IdentityOf(path.has_parent_path() ? path.parent_path().string() : "."),
          path.filename().string()};
}

// An input as every spelling of it reaches it: what it is, and the name given
// and the name its links lead to, either of which a frame could take.
struct InputIdentity {
  const PlannedInput* input;
  std::vector<PathIdentity> files;
  std::vector<Spelling> names;
};

InputIdentity IdentityOfInput(const PlannedInput& input) {
  const std::string path = input.path == hosts::kStandardInputName ? "/dev/stdin" : input.path;
  InputIdentity identity{&input, {IdentityOf(path)}, {SpellingOf(path)}};
  std::error_code error;
  const std::filesystem::path resolved = std::filesystem::canonical(path, error);
  if (!error) {
    identity.files.push_back(IdentityOf(resolved.string()));
    identity.names.push_back(SpellingOf(resolved));
  }
  return identity;
}

bool IsOneOf(const PathIdentity& identity, const InputIdentity& input) {
  return std::any_of(input.files.begin(), input.files.end(),
                     [&](const PathIdentity& file) { return SameFile(identity, file); });
}

// A frame already in the folder that is the input itself, a hard or a
// symbolic link to it, as a FILE output that is one is refused.
bool AFrameIsTheInput(const PlannedOutput& output, const InputIdentity& input) {
  std::error_code error;
  for (std::filesystem::directory_iterator entry(output.path, error), end; !error && entry != end;
       entry.increment(error)) {
    const std::string name = entry->path().filename().string();
    if (output.makes(name) && IsOneOf(IdentityOf(entry->path().string()), input)) {
      return true;
    }
  }
  return false;
}

// No output may write what the run reads, whichever names either is given by.
void CheckNotAnInput(const PlannedOutput& output, const PathIdentity& identity,
                     const std::vector<InputIdentity>& inputs) {
  for (const InputIdentity& input : inputs) {
    const bool same_file = IsOneOf(identity, input);
    const bool a_frame =
        output.makes && (std::any_of(input.names.begin(), input.names.end(),
                                     [&](const Spelling& s) {
                                       return SameFile(identity, s.folder) && output.makes(s.name);
                                     }) ||
                         AFrameIsTheInput(output, input));
    if (same_file || a_frame) {
      throw UsageError(input.input->described +
                       (same_file ? " and " + output.described + " are the same file"
                                  : " is one of the frames " + output.described + " writes"));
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
  if (::stat(path.c_str(), &status) != 0 || !S_ISCHR(status.st_mode)) {
    return false;
  }
  const int fd = ::open(path.c_str(), O_WRONLY | O_NOCTTY | O_NONBLOCK | O_CLOEXEC);
  const bool terminal = fd >= 0 && ::isatty(fd) != 0;
  if (fd >= 0) {
    ::close(fd);
  }
  return terminal;
}

}  // namespace

bool CheckOutputs(const std::vector<PlannedOutput>& outputs,
                  const std::vector<PlannedInput>& inputs) {
  std::vector<InputIdentity> read;
  read.reserve(inputs.size());
  for (const PlannedInput& input : inputs) {
    read.push_back(IdentityOfInput(input));
  }
  const PathIdentity standard_output = IdentityOfStandardOutput();
  bool to_standard_output = false;
  std::vector<NamedIdentity> seen;
  std::vector<NamedIdentity> folders;
  for (const PlannedOutput& output : outputs) {
    const PathIdentity identity = IdentityOf(output.path);
    const bool is_standard_output = SameFile(identity, standard_output);
    for (const NamedIdentity& earlier : seen) {
      if (SameFile(earlier.identity, identity)) {
        throw UsageError(
            NamesStandardOutput(earlier.output->path) && NamesStandardOutput(output.path)
                ? "only one output can go to standard output"
                : earlier.output->described + " and " + output.described + " are the same file");
      }
    }
    CheckNotAnInput(output, identity, read);
    seen.push_back({&output, identity});
    to_standard_output = to_standard_output || is_standard_output;
    if (output.makes) {
      folders.push_back({&output, identity});
    } else if (IsTerminal(output.path)) {
      // Every export is binary.
      throw UsageError(TerminalRefusal(ShownName(output.path)));
    }
  }
  for (const PlannedOutput& output : outputs) {
    if (!output.makes) {
      CheckNotMadeByAFolder(output, folders);
    }
  }
  for (const PlannedOutput& output : outputs) {
    if (output.makes) {
      OpenFolderPlace(output.path, output.makes);
    } else {
      ResolveOutputTarget(output.path);
    }
  }
  return to_standard_output;
}

}  // namespace adcrawl::capture
