/*
 * Holds one buffer that Room hands out for writing and Read later parses without its last byte.
 */
#include "hosts/web/page_message.h"

namespace adcrawl::web {

char* PageMessage::Room(std::size_t bytes) {
  text_.assign(bytes + 1, '\0');
  return text_.data();
}

MessageFileReading PageMessage::Read() const {
  return ReadMessageFile(std::string_view(text_).substr(0, text_.size() - 1));
}

}  // namespace adcrawl::web
