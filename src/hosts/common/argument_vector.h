#pragma once

#include <string>
#include <vector>

namespace adcrawl::hosts {

// A program name and its arguments as the C argument vector getopt and exec
// take: argc words, then a null pointer. The words are its own.
class ArgumentVector {
 public:
  ArgumentVector(const std::string& program, const std::vector<std::string>& arguments);
  ArgumentVector(const ArgumentVector&) = delete;
  ArgumentVector& operator=(const ArgumentVector&) = delete;

  int count() const { return static_cast<int>(words_.size()); }
  char** data() { return pointers_.data(); }

 private:
  std::vector<std::string> words_;
  std::vector<char*> pointers_;
};

}  // namespace adcrawl::hosts
