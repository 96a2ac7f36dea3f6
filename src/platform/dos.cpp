#include "platform/dos.h"

#include <dlfcn.h>

#include <cstdio>
#include <stdexcept>

namespace adcrawl::platform {
namespace {

// The free store starts at this paragraph, above the program image and its stack.
constexpr std::uint32_t kFreeStoreSegment = 0x1000;
constexpr std::uint32_t kParagraph = 16;

}  // namespace

Dos::Dos(std::size_t free_store_bytes, Console& console)
    : arena_(free_store_bytes), console_(console) {}

std::uint8_t* Dos::Allocate(std::size_t bytes, std::uintptr_t code_address) {
  if (bytes > arena_.size() - in_use_) {
    RunTimeError(kHeapOverflowError, code_address);
  }
  std::uint8_t* block = arena_.data() + in_use_;
  in_use_ += bytes;
  return block;
}

void Dos::Exit(int status) { throw ProgramExit{status}; }

void Dos::ConsoleOutput(char character) { console_.Put(character); }

FarPointer Dos::AddressOf(const std::uint8_t* block) const {
  const auto position = static_cast<std::uint32_t>(block - arena_.data());
  return {static_cast<std::uint16_t>(position % kParagraph),
          static_cast<std::uint16_t>(kFreeStoreSegment + position / kParagraph)};
}

std::uint8_t* Dos::Resolve(FarPointer address) {
  const std::uint32_t linear = address.segment * kParagraph + address.offset;
  const std::uint32_t base = kFreeStoreSegment * kParagraph;
  if (linear < base || linear - base >= arena_.size()) {
    throw std::out_of_range("far pointer outside the free store");
  }
  return arena_.data() + (linear - base);
}

void Dos::RunTimeError(int error, std::uintptr_t code_address) {
  const FarPointer where = CodeLocation(code_address);
  char line[40];
  const int length = std::snprintf(line, sizeof line, "Runtime error %03d at %04X:%04X.\r\n", error,
                                   where.segment, where.offset);
  for (int i = 0; i < length; ++i) {
    ConsoleOutput(line[i]);
  }
  console_.Flush();
  Exit(error);
}

FarPointer CodeLocation(std::uintptr_t code_address) {
  // Counted from the start of the image that holds the code, so the same build
  // always prints the same location wherever the loader put it.
  Dl_info info{};
  std::uintptr_t image_start = 0;
  // dladdr wants the address as a pointer; it is only looked up, never followed.
  // NOLINTNEXTLINE(performance-no-int-to-ptr)
  if (dladdr(reinterpret_cast<void*>(code_address), &info) != 0) {
    image_start = reinterpret_cast<std::uintptr_t>(info.dli_fbase);
  }
  const std::uintptr_t linear = code_address - image_start;
  return {static_cast<std::uint16_t>(linear & 0xFFFF),
          static_cast<std::uint16_t>((linear >> 16) << 12)};
}

}  // namespace adcrawl::platform
