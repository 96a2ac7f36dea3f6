#pragma once

#include <memory>
#include <span>
#include <string>

#include "hosts/capture/cli/capture_options.h"
#include "hosts/export/frame_consumer.h"

namespace adcrawl::capture {

// Where an option is listed in --help and the manual page.
inline constexpr hosts::OptionGroup kRecording{"Recording:", "Recording", ""};
inline constexpr hosts::OptionGroup kOutputs{
    "Outputs, at least one; each may be given more than once:", "Outputs",
    "At least one is needed, and each may be given more than once. A FILE may be - for "
    "standard output: one output at most, and not a terminal. While an output goes there, the "
    "program's own failure line goes to standard error instead."};
inline constexpr hosts::OptionGroup kPictures{
    "Pictures:", "Pictures",
    "Each shapes the pictures of some outputs, and is refused where none of them is given."};
inline constexpr hosts::OptionGroup kOthers{"", "Others", ""};

using hosts::DefaultAndRange;
using hosts::GroupedNumber;
using hosts::OptionName;
using hosts::ValueCompletion;

// What adcrawl-capture's rows carry besides the common columns. The reading of
// the command line, the checks and the opening of the outputs follow the
// table too, so a new export is one row.
struct ExportOpening {
  // An output option adds a request, in argument order, and opens its export
  // at the path given once all the options are read.
  std::unique_ptr<exporting::FrameConsumer> (*open)(const CaptureOptions& options,
                                                    const std::string& path) = nullptr;
  // An output that is a folder: whether it makes a file of that name there.
  bool (*makes)(const CaptureOptions& options, const std::string& name) = nullptr;
  // An option about pictures: the outputs whose pictures it shapes, by name
  // ("png still gif"). Without any of them it would do nothing, and is refused.
  std::string_view shapes{};
};

inline bool IsOutput(const OptionRow& row) { return row.extra.open != nullptr; }
inline bool IsFolderOutput(const OptionRow& row) { return row.extra.makes != nullptr; }

std::span<const OptionRow> CaptureOptionTable();

}  // namespace adcrawl::capture
