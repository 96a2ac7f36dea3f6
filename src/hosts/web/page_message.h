#pragma once

#include <cstddef>
#include <string>

#include "text/message_file.h"

namespace adcrawl::web {

// The text of the page's "Your message" panel, handed to a WebAssembly module:
// the page writes it as UTF-8 into Room, then the module reads it as a
// message file, by the same rules as every other host.
class PageMessage {
 public:
  // Room for `bytes` bytes of text and the NUL the page's writer ends them with.
  char* Room(std::size_t bytes);
  MessageFileReading Read() const;

 private:
  std::string text_ = std::string(1, '\0');
};

}  // namespace adcrawl::web
