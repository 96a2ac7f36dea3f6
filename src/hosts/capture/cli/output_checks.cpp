#include "hosts/capture/cli/output_checks.h"

#include <filesystem>

#include "hosts/capture/output/output_target.h"
#include "hosts/capture/png_writers.h"

namespace adcrawl::capture {
namespace {

struct NamedIdentity {
  const OutputRequest* output;
  PathIdentity identity;
};

// A still or another file that --png DIR would also write as one of its frames.
void CheckNotAFrame(const CaptureOptions& options, const OutputRequest& output,
                    const std::vector<NamedIdentity>& folders) {
  const std::filesystem::path path(output.path);
  const std::string folder = path.has_parent_path() ? path.parent_path().string() : ".";
  const PathIdentity folder_identity = IdentityOf(folder);
  const std::uint64_t first = options.recording.first_frame;
  const std::uint64_t last = first + RecordedFrames(options.recording) - 1;
  for (const NamedIdentity& png : folders) {
    if (png.identity == folder_identity &&
        PngSequenceWriter::NamesFrame(path.filename().string(), first, last)) {
      throw UsageError(output.path + " is also one of the frames --png " + png.output->path +
                       " writes");
    }
  }
}

}  // namespace

bool CheckOutputs(const CaptureOptions& options) {
  const PathIdentity standard_output = IdentityOfStandardOutput();
  bool to_standard_output = false;
  std::vector<NamedIdentity> seen;
  std::vector<NamedIdentity> folders;
  for (const OutputRequest& output : options.outputs) {
    const PathIdentity identity = IdentityOf(output.path);
    const bool is_standard_output = identity == standard_output;
    for (const NamedIdentity& earlier : seen) {
      if (earlier.identity == identity) {
        throw UsageError(NamesStandardOutput(earlier.output->path) &&
                                 NamesStandardOutput(output.path)
                             ? "only one output can go to standard output"
                             : ShownName(earlier.output->path) + " and " + ShownName(output.path) +
                                   " are the same file");
      }
    }
    seen.push_back({&output, identity});
    to_standard_output = to_standard_output || is_standard_output;
    if (output.kind == ExportKind::kPngFolder) {
      folders.push_back({&output, identity});
    }
  }
  for (const OutputRequest& output : options.outputs) {
    if (output.kind != ExportKind::kPngFolder) {
      CheckNotAFrame(options, output, folders);
    }
  }
  for (const OutputRequest& output : options.outputs) {
    if (output.kind == ExportKind::kPngFolder) {
      ResolveFolderTarget(output.path);
    } else {
      ResolveOutputTarget(output.path);
    }
  }
  return to_standard_output;
}

}  // namespace adcrawl::capture
