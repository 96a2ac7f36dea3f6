#pragma once

#include <SDL_scancode.h>

#include <cstdint>

namespace adcrawl::window::x11 {

// The byte the keyboard controller holds once a PC keyboard has sent, in scan
// code set 1, a key going down or up: the last byte of the key's sequence. The
// program reads the data port once a frame, so only that byte ever reaches it.
// Every key has one; a press is a make code and a release is not.
std::uint8_t HeldScanCode(SDL_Scancode key, bool pressed);

// The same for a key as the Linux kernel numbers it (the KEY_ codes of
// <linux/input-event-codes.h>), as Wayland compositors send keys.
std::uint8_t KernelKeyScanCode(std::uint32_t key, bool pressed);

}  // namespace adcrawl::window::x11
