#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "text/own_message.h"

namespace adcrawl {

// The first thing in a message file that the crawl cannot show, counted from 1.
struct MessageFileFault {
  int line = 0;
  int column = 0;
  std::string text;  // may hold the character refused as it stood in the file
};

struct MessageFileReading {
  OwnMessage message;                     // what was read, when there is no fault
  std::optional<MessageFileFault> fault;  // the first fault in reading order
};

// A message file: one line per row from row 10, at most 90 lines of at most 10
// characters of A-Z, 0-9 and space; small letters stand for capitals, an empty
// line for a blank row, and lines may end in CR LF.
MessageFileReading ReadMessageFile(std::string_view bytes);

// "NAME:LINE:COLUMN: TEXT", the one line a host reports the fault with.
std::string DescribeFault(const std::string& name, const MessageFileFault& fault);

// The built-in message as a message file, which reads back as the same table.
std::string BuiltInMessageFile();

}  // namespace adcrawl
