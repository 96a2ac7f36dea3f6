/*
 * Copies the words first, then collects pointers into them and ends with a null.
 */
#include "hosts/common/argument_vector.h"

namespace adcrawl::hosts {

ArgumentVector::ArgumentVector(const std::string& program,
                               const std::vector<std::string>& arguments)
    : words_{program} {
  words_.insert(words_.end(), arguments.begin(), arguments.end());
  pointers_.reserve(words_.size() + 1);
  // Only now that words_ is complete: growing it could move the strings and leave these pointers
  // dangling.
  for (std::string& word : words_) {
    pointers_.push_back(word.data());
  }
  pointers_.push_back(nullptr);
}

}  // namespace adcrawl::hosts
