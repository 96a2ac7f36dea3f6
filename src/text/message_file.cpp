#include "text/message_file.h"

#include <memory>

#include "driver/program_state.h"
#include "text/code_points.h"
#include "text/message_table.h"

namespace adcrawl {
namespace {

constexpr std::string_view kByteOrderMark = "\xef\xbb\xbf";
constexpr std::string_view kTooManyLines = "a message holds at most 90 lines";
constexpr std::string_view kTooLong = "a row holds at most 10 characters";
constexpr std::string_view kNotInFont = " is not in the crawl's font (A-Z, 0-9 and space)";

bool InGlyphSet(char ch) {
  return (ch >= 'A' && ch <= 'Z') || (ch >= '0' && ch <= '9') || ch == ' ';
}

char Capital(char ch) { return ch >= 'a' && ch <= 'z' ? static_cast<char>(ch - 'a' + 'A') : ch; }

std::string Quoted(const std::string& character) {
  const char quote = character == "'" ? '"' : '\'';
  return quote + std::string(character) + quote;
}

// The character that starts at `at` as the fault shows it: printable ASCII
// quoted; any other character by its code point (U+0009, U+00A0 (no-break
// space)), which a terminal shows as it stands, with the character quoted
// after it where it is one that shows itself; and a byte that is not UTF-8
// quoted as it stood (hosts escape what their terminal cannot show).
std::string CharacterAt(std::string_view line, std::size_t at) {
  constexpr char32_t kDelete = 0x7f;
  constexpr char32_t kLastC1Control = 0x9f;
  const Utf8Character character = Utf8At(line, at);
  if (character.length == 0) {
    return Quoted(std::string(1, line[at]));
  }
  const char32_t code_point = character.code_point;
  const std::string typed(line.substr(at, character.length));
  if (code_point >= ' ' && code_point < kDelete) {
    return Quoted(typed);
  }
  if (code_point <= kLastC1Control || IsInvisible(code_point)) {
    return CodePointName(code_point);
  }
  return CodePointName(code_point) + " " + Quoted(typed);
}

// One line, its end taken off, as the row it gives or its first fault.
std::optional<MessageFileFault> ReadRow(std::string_view line, int line_number, std::string& row) {
  for (std::size_t at = 0; at < line.size(); ++at) {
    const int column = static_cast<int>(at) + 1;
    if (at == kMessageRowCapacity) {
      return MessageFileFault{line_number, column, std::string(kTooLong)};
    }
    const char ch = Capital(line[at]);
    if (!InGlyphSet(ch)) {
      return MessageFileFault{line_number, column, CharacterAt(line, at) + std::string(kNotInFont)};
    }
    row += ch;
  }
  if (row.empty()) {
    row = kBlankRow;
  }
  return std::nullopt;
}

}  // namespace

MessageFileReading ReadMessageFile(std::string_view bytes) {
  MessageFileReading reading;
  if (bytes.substr(0, kByteOrderMark.size()) == kByteOrderMark) {
    bytes.remove_prefix(kByteOrderMark.size());
  }
  int line_number = 0;
  while (!bytes.empty()) {
    ++line_number;
    if (line_number > kShownRowCount) {
      reading.fault = MessageFileFault{line_number, 1, std::string(kTooManyLines)};
      return reading;
    }
    const std::size_t end = bytes.find('\n');
    std::string_view line = bytes.substr(0, end);
    bytes.remove_prefix(end == std::string_view::npos ? bytes.size() : end + 1);
    if (end != std::string_view::npos && !line.empty() && line.back() == '\r') {
      line.remove_suffix(1);
    }
    std::string row;
    reading.fault = ReadRow(line, line_number, row);
    if (reading.fault) {
      return reading;
    }
    reading.message.rows.push_back(std::move(row));
  }
  return reading;
}

std::string DescribeFault(const std::string& name, const MessageFileFault& fault) {
  return name + ":" + std::to_string(fault.line) + ":" + std::to_string(fault.column) + ": " +
         fault.text;
}

std::string BuiltInMessageFile() {
  const auto state = std::make_unique<ProgramState>();
  FillMessageTable(*state);
  int last = kFirstShownRow + kShownRowCount - 1;
  while (last >= kFirstShownRow && state->MessageRows[last].Text() == kBlankRow) {
    --last;
  }
  std::string file;
  for (int row = kFirstShownRow; row <= last; ++row) {
    const std::string_view text = state->MessageRows[row].Text();
    if (text != kBlankRow) {
      file += text;
    }
    file += '\n';
  }
  return file;
}

}  // namespace adcrawl
