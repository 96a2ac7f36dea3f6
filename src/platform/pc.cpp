/*
 * Joins the emulated devices to the host's clock, keys, display and console. Polling the input
 * status port moves the picture on: it advances retraces_seen_ and hands the display a frame, and
 * keyboard reads are then timed by that same count.
 */
#include "platform/pc.h"

namespace adcrawl::platform {

Pc::Pc(const PcConnections& connections)
    : keyboard_(connections.keys),
      dos_(connections.free_store_bytes, connections.console),
      clock_(connections.clock),
      display_(connections.display) {}

void Pc::SetVideoMode(std::uint8_t mode) {
  bios_.SetVideoMode(mode);
  display_.ModeSet(mode);
}

std::uint16_t Pc::ReadVideoWord(std::uint16_t offset) const {
  const std::uint8_t* window = vga_.window();
  const auto high = static_cast<std::uint16_t>(offset + 1);  // the window wraps at 64 KiB
  return static_cast<std::uint16_t>(window[offset] | window[high] << 8);
}

std::uint8_t Pc::InPort(std::uint16_t port) {
  if (port == kInputStatusPort) {
    const RetraceSample sample = clock_.Poll();
    // A count that jumps from 4 to 7 shows one frame, numbered 7.
    if (sample.retraces_begun > retraces_seen_) {
      retraces_seen_ = sample.retraces_begun;
      display_.ShowFrame({vga_.visible(), &vga_.palette(), retraces_seen_});
    }
    return sample.in_retrace ? kRetraceBit : 0;
  }
  if (port == kKeyboardDataPort) {
    return keyboard_.ReadData(retraces_seen_);
  }
  return 0xFF;  // nothing else answers
}

void Pc::SetPaletteEntry(std::uint8_t index, std::uint8_t red, std::uint8_t green,
                         std::uint8_t blue) {
  OutPort(kDacWriteIndexPort, index);
  OutPort(kDacDataPort, red);
  OutPort(kDacDataPort, green);
  OutPort(kDacDataPort, blue);
}

// Must stay out of line: inlined, the return address would be that of the caller's own caller.
std::uint8_t* Pc::Allocate(std::size_t bytes) {
  return dos_.Allocate(bytes, reinterpret_cast<std::uintptr_t>(__builtin_return_address(0)));
}

}  // namespace adcrawl::platform
