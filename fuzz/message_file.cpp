// Any bytes as a message file. Accepted, they give at most 90 rows of one to ten
// characters of the glyph set, which render inside the canvas; refused, the
// fault points at a place in the input.
#include "text/message_file.h"

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string_view>

#include "fuzz/exact_buffers.h"
#include "text/canvas_render.h"
#include "text/message_table.h"

namespace adcrawl::fuzzing {
namespace {

bool InGlyphSet(char ch) {
  return (ch >= 'A' && ch <= 'Z') || (ch >= '0' && ch <= '9') || ch == ' ';
}

void CheckRows(const OwnMessage& message) {
  Require(message.rows.size() <= static_cast<std::size_t>(kShownRowCount));
  for (const std::string& row : message.rows) {
    Require(!row.empty() && row.size() <= kMessageRowCapacity);
    for (char ch : row) {
      Require(InGlyphSet(ch));
    }
  }
}

// The fault's line exists, and its column lies on it or just past its end.
void CheckFault(std::string_view file, const MessageFileFault& fault) {
  Require(fault.line >= 1 && fault.line <= kShownRowCount + 1 && fault.column >= 1 &&
          fault.column <= kMessageRowCapacity + 1 && !fault.text.empty());
  std::size_t line_start = 0;
  for (int line = 1; line < fault.line; ++line) {
    line_start = file.find('\n', line_start);
    Require(line_start != std::string_view::npos);
    ++line_start;
  }
  const std::size_t line_end = std::min(file.find('\n', line_start), file.size());
  Require(line_start + static_cast<std::size_t>(fault.column) - 1 <= line_end);
}

}  // namespace
}  // namespace adcrawl::fuzzing

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace adcrawl::fuzzing;
  const std::string_view file(reinterpret_cast<const char*>(data), size);
  const adcrawl::MessageFileReading reading = adcrawl::ReadMessageFile(file);
  if (reading.fault) {
    // A byte order mark shifts nothing the check relies on: it is on line 1,
    // before column 1, and is skipped only at the very start.
    CheckFault(file.substr(file.rfind("\xef\xbb\xbf", 0) == 0 ? 3 : 0), *reading.fault);
    return 0;
  }
  CheckRows(reading.message);
  static ExactBuffers buffers;
  adcrawl::ProgramState& state = *buffers.state;
  std::memset(state.TextCanvas, 0, adcrawl::kCanvasBytes);
  adcrawl::FillMessageTable(state, reading.message);
  adcrawl::RenderMessage(state);
  return 0;
}
