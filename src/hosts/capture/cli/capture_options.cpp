#include "hosts/capture/cli/capture_options.h"

#include <getopt.h>

#include <algorithm>
#include <charconv>

#include "hosts/capture/cli/option_table.h"
#include "hosts/capture/output/output.h"
#include "hosts/common/argument_vector.h"

namespace adcrawl::capture {
namespace {

// getopt_long's code for row n of the option table: its short name, or this plus n.
constexpr int kFirstLongCode = 256;

const std::vector<option>& LongOptions() {
  static const std::vector<option> options = [] {
    std::vector<option> table;
    const std::span<const OptionRow> rows = CaptureOptionTable();
    for (std::size_t n = 0; n < rows.size(); ++n) {
      const OptionRow& row = rows[n];
      const int code = row.short_name != 0 ? row.short_name : kFirstLongCode + static_cast<int>(n);
      table.push_back(
          {row.name.data(), row.argument.empty() ? no_argument : required_argument, nullptr, code});
    }
    table.push_back({nullptr, 0, nullptr, 0});
    return table;
  }();
  return options;
}

// ":hV": the short names, and ':' for a missing value.
const std::string& ShortOptions() {
  static const std::string options = [] {
    std::string letters = ":";
    for (const OptionRow& row : CaptureOptionTable()) {
      if (row.short_name != 0) {
        letters += row.short_name;
        if (!row.argument.empty()) {
          letters += ':';
        }
      }
    }
    return letters;
  }();
  return options;
}

const OptionRow* RowOf(int code) {
  const std::span<const OptionRow> rows = CaptureOptionTable();
  for (const OptionRow& row : rows) {
    if (row.short_name != 0 && row.short_name == code) {
      return &row;
    }
  }
  const auto n = static_cast<std::size_t>(code - kFirstLongCode);
  return code >= kFirstLongCode && n < rows.size() ? &rows[n] : nullptr;
}

std::uint64_t Number(const OptionRow& row, const std::string& text) {
  std::uint64_t number = 0;
  const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), number);
  if (error != std::errc{} || end != text.data() + text.size() || number < *row.least ||
      number > row.most) {
    throw UsageError(OptionName(row) + " takes a whole number from " + std::to_string(*row.least) +
                     " to " + std::to_string(row.most) + ", not '" + text + "'");
  }
  return number;
}

OutputRequest Output(const OptionRow& row, const std::string& path) {
  if (path.empty()) {
    throw UsageError(OptionName(row) +
                     (row.IsFolderOutput() ? " needs a folder name" : " needs a file name") +
                     ", not an empty one");
  }
  if (row.IsFolderOutput() && path == kStandardOutputName) {
    throw UsageError(OptionName(row) + " needs a folder, not standard output");
  }
  return {&row, path};
}

// getopt_long's '?' and ':' as one line.
std::string Refusal(int result, char* const* argv) {
  const std::string word = argv[optind - 1];
  const OptionRow* row = RowOf(optopt);
  const std::string name = row != nullptr ? OptionName(*row) : "";
  if (result == ':') {
    return (name.empty() ? word : name) + " needs a value";
  }
  if (!name.empty() && word.rfind("--", 0) == 0) {
    return name + " takes no value";
  }
  if (optopt != 0) {
    return std::string("unknown option '-") + static_cast<char>(optopt) + "'";
  }
  const std::string typed = word.substr(2, word.find('=') - 2);
  std::string candidates;
  for (const option& entry : LongOptions()) {
    if (entry.name != nullptr && std::string(entry.name).rfind(typed, 0) == 0) {
      candidates += std::string(candidates.empty() ? "" : ", ") + "--" + entry.name;
    }
  }
  if (!typed.empty() && candidates.find(',') != std::string::npos) {
    return "option '--" + typed + "' is ambiguous: it could be " + candidates;
  }
  return "unknown option '" + word + "'";
}

void Read(const OptionRow& row, const std::string& value, CaptureOptions& options) {
  if (row.IsOutput()) {
    options.outputs.push_back(Output(row, value));
  } else {
    row.take(options, row.TakesNumber() ? Number(row, value) : 0, value);
  }
}

std::string OutputOptionNames() {
  std::string names;
  for (const OptionRow& row : CaptureOptionTable()) {
    if (row.IsOutput()) {
      names += (names.empty() ? "" : ", ") + OptionName(row);
    }
  }
  return names;
}

void CheckConsistency(const CaptureOptions& options) {
  const Recording& recording = options.recording;
  const std::uint64_t frames = RecordedFrames(recording);
  if (frames == 0) {
    throw UsageError("--key-at ends the program before --skip lets recording start");
  }
  const bool has_still =
      std::any_of(options.outputs.begin(), options.outputs.end(),
                  [](const OutputRequest& output) { return output.option->name == "still"; });
  if (options.still_frame && !has_still) {
    throw UsageError("--still-frame chooses the frame of --still, which is not given");
  }
  const std::uint64_t still = StillFrame(options);
  if (still < recording.first_frame || still > LastFrame(options)) {
    throw UsageError("--still-frame " + std::to_string(still) +
                     " is not among the frames recorded, " + std::to_string(recording.first_frame) +
                     " to " + std::to_string(LastFrame(options)));
  }
  if (options.outputs.empty()) {
    throw UsageError("nothing to write: give at least one of " + OutputOptionNames());
  }
}

}  // namespace

std::uint64_t StillFrame(const CaptureOptions& options) {
  return options.still_frame.value_or(options.recording.first_frame);
}

std::uint64_t LastFrame(const CaptureOptions& options) {
  return options.recording.first_frame + RecordedFrames(options.recording) - 1;
}

CaptureOptions ParseArguments(const std::vector<std::string>& arguments) {
  hosts::ArgumentVector words("adcrawl-capture", arguments);
  char** const argv = words.data();
  const int argc = words.count();

  CaptureOptions options;
  // A fresh scan each time, with the messages our own.
  optind = 0;
  opterr = 0;
  for (;;) {
    const int code = getopt_long(argc, argv, ShortOptions().c_str(), LongOptions().data(), nullptr);
    if (code == -1) {
      break;
    }
    if (code == '?' || code == ':') {
      throw UsageError(Refusal(code, argv));
    }
    Read(*RowOf(code), optarg != nullptr ? optarg : "", options);
    // As soon as they are reached, whatever follows.
    if (options.request != Request::kCapture) {
      return options;
    }
  }
  if (optind < argc) {
    throw UsageError(std::string("unexpected argument '") + argv[optind] + "'");
  }
  if (options.request == Request::kCapture) {
    CheckConsistency(options);
  }
  return options;
}

}  // namespace adcrawl::capture
