#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "platform/console.h"

namespace adcrawl::platform {

// A real-mode address: offset first, then segment, as the program stores it.
struct FarPointer {
  std::uint16_t offset = 0;
  std::uint16_t segment = 0;
};

// Thrown by program exit; the host returns its status.
struct ProgramExit {
  int status = 0;
};

inline constexpr int kHeapOverflowError = 203;

// The DOS services the program relies on: a free store of the size granted at
// load, one-character console output and program exit.
class Dos {
 public:
  Dos(std::size_t free_store_bytes, Console& console);

  // Returns the block, or writes the run-time error line for the code address
  // given and exits with 203. Blocks are never freed.
  std::uint8_t* Allocate(std::size_t bytes, std::uintptr_t code_address);
  [[noreturn]] void Exit(int status);
  void ConsoleOutput(char character);

  FarPointer AddressOf(const std::uint8_t* block) const;
  std::uint8_t* Resolve(FarPointer address);

  std::size_t free_store_in_use() const { return in_use_; }

 private:
  [[noreturn]] void RunTimeError(int error, std::uintptr_t code_address);

  std::vector<std::uint8_t> arena_;
  std::size_t in_use_ = 0;
  Console& console_;
};

// Where a code address lies in the program image, as segment:offset.
FarPointer CodeLocation(std::uintptr_t code_address);

}  // namespace adcrawl::platform
