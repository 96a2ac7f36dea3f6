#pragma once

#include <cstddef>
#include <cstdint>

#include "platform/console.h"
#include "platform/dos.h"
#include "platform/host_interfaces.h"
#include "platform/keyboard_controller.h"
#include "platform/vga.h"
#include "platform/video_bios.h"

namespace adcrawl::platform {

inline constexpr std::uint16_t kInputStatusPort = 0x3DA;
inline constexpr std::uint8_t kRetraceBit = 0x08;
// Conventional memory left for the free store once the program is loaded.
inline constexpr std::size_t kDefaultFreeStoreBytes = 512 * 1024;

struct PcConnections {
  RetraceClock& clock;
  KeySource& keys;
  DisplaySink& display;
  Console& console;
  std::size_t free_store_bytes = kDefaultFreeStoreBytes;
};

// The emulated PC, seen through the operations the program performs on it.
class Pc {
 public:
  explicit Pc(const PcConnections& connections);

  // Video BIOS.
  void SetVideoMode(std::uint8_t mode);
  void TeletypeOutput(std::uint8_t character, std::uint8_t page, std::uint8_t colour) {
    bios_.TeletypeOutput(character, page, colour);
  }

  // The 64 KiB video window; offsets from kVisibleBytes up are never shown.
  std::uint8_t* VideoMemory() { return vga_.window(); }
  std::uint16_t ReadVideoWord(std::uint16_t offset) const;

  // Ports.
  void OutPort(std::uint16_t port, std::uint8_t value) { vga_.WritePort(port, value); }
  std::uint8_t InPort(std::uint16_t port);
  void SetPaletteEntry(std::uint8_t index, std::uint8_t red, std::uint8_t green, std::uint8_t blue);
  bool InVerticalRetrace() { return (InPort(kInputStatusPort) & kRetraceBit) != 0; }
  std::uint8_t ReadScanCode() { return InPort(kKeyboardDataPort); }

  // DOS. Allocate reports a failure at the code address it returns to.
  [[gnu::noinline]] std::uint8_t* Allocate(std::size_t bytes);
  [[noreturn]] void Exit(int status) { dos_.Exit(status); }
  FarPointer AddressOf(const std::uint8_t* block) const { return dos_.AddressOf(block); }
  std::uint8_t* Resolve(FarPointer address) { return dos_.Resolve(address); }

  // For hosts and tests.
  const Vga& vga() const { return vga_; }
  const VideoBios& bios() const { return bios_; }
  const Dos& dos() const { return dos_; }

 private:
  Vga vga_;
  VideoBios bios_{vga_};
  KeyboardController keyboard_;
  Dos dos_;
  RetraceClock& clock_;
  DisplaySink& display_;
  std::uint64_t retraces_seen_ = 0;
};

}  // namespace adcrawl::platform
