#pragma once

#include <SDL_scancode.h>

#include <cstdint>

namespace adcrawl::window::x11 {

// The byte the keyboard controller holds once a PC keyboard has sent, in scan
// code set 1, a key going down or up: the last byte of the key's sequence. The
// program reads the data port once a frame, so only that byte ever reaches it.
// Every key has one; a press is a make code and a release is not. A key SDL
// has no scan code for (SDL_SCANCODE_UNKNOWN) is one the table lacks.
std::uint8_t HeldScanCode(SDL_Scancode key, bool pressed);

}  // namespace adcrawl::window::x11
