#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>

#include "hosts/capture/cli/capture_options.h"
#include "hosts/export/frame_consumer.h"

namespace adcrawl::capture {

// Where an option is listed in --help and the manual page.
enum class OptionGroup { kRecording, kOutputs, kPictures, kOthers };

// What shell completion offers for an option's value.
enum class ValueCompletion { kNothing, kFiles, kPngFiles, kFolders, kWords };

// One option of adcrawl-capture. The reading of the command line, the checks
// and the opening of the outputs, --help, the manual page's OPTIONS section and
// the bash completion all follow the table, so a new option, an export
// included, is one row.
struct OptionRow {
  std::string_view name{};      // without its dashes: "frames"
  char short_name = 0;          // 'h' for -h, or 0
  std::string_view argument{};  // the value's name ("N", "FILE"), empty for none
  OptionGroup group = OptionGroup::kOthers;
  // What it does, as --help says it: short, lower case, no full stop. The
  // manual page makes a sentence of it and adds `details`.
  std::string_view summary{};
  std::string_view details{};
  // A number's least and greatest value, for a row whose argument is a number.
  std::optional<std::uint64_t> least{};
  std::uint64_t most = 0;
  // The value a default CaptureOptions holds, shown as the default; and words
  // after it ("one cycle"), or in its place where there is no number.
  std::optional<std::uint64_t> (*shown_default)(const CaptureOptions& options) = nullptr;
  std::string_view default_note{};
  ValueCompletion completion = ValueCompletion::kNothing;
  std::string_view completion_words{};  // for kWords
  // An output option adds a request, in argument order, and opens its export
  // at the path given once all the options are read.
  std::unique_ptr<FrameConsumer> (*open)(const CaptureOptions& options,
                                         const std::string& path) = nullptr;
  // An output that is a folder: whether it makes a file of that name there.
  bool (*makes)(const CaptureOptions& options, const std::string& name) = nullptr;
  // Any other stores the option, with its value: a number already checked
  // against the range, or else the text.
  void (*take)(CaptureOptions& options, std::uint64_t number, const std::string& text) = nullptr;

  bool TakesNumber() const { return least.has_value(); }
  bool IsOutput() const { return open != nullptr; }
  bool IsFolderOutput() const { return makes != nullptr; }
};

std::span<const OptionRow> CaptureOptionTable();

// "--frames".
std::string OptionName(const OptionRow& row);

// "(default 780, one cycle; 1 to 1,000,000,000,000)", or empty for an option
// with neither a default nor a range.
std::string DefaultAndRange(const OptionRow& row);

// 655360 as "655,360".
std::string GroupedNumber(std::uint64_t number);

}  // namespace adcrawl::capture
