#pragma once

#include <cstdint>

namespace adcrawl::window::wayland {

// The byte the keyboard controller holds once a PC keyboard has sent, in scan
// code set 1, a key going down or up, for a key as the Linux kernel numbers it
// (the KEY_ codes of <linux/input-event-codes.h>), as Wayland compositors send
// keys. Every key has one; a press is a make code and a release is not.
std::uint8_t KernelKeyScanCode(std::uint32_t key, bool pressed);

}  // namespace adcrawl::window::wayland
