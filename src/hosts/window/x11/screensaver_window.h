#pragma once

#include <SDL.h>

#include <optional>
#include <string_view>

namespace adcrawl::window::x11 {

// The X window a screensaver hands over for the crawl to draw in: the one
// -window-id names (`window_id`); with -root (`root`) the one
// XSCREENSAVER_WINDOW names, else the screen's root window. Nothing when
// neither option is given. Throws std::runtime_error with the reason when the
// window is not there.
std::optional<unsigned long> HandedOverWindow(std::optional<unsigned long> window_id, bool root);

// An X window number as screensavers write it: decimal, or hexadecimal after
// "0x"; nothing for anything else.
std::optional<unsigned long> ReadWindowNumber(std::string_view text);

// Has SDL told of the handed-over window's new sizes and lost contents, which
// it asks only of windows of its own; the window stays its owner's otherwise.
void ListenToHandedOverWindow(SDL_Window* window);

}  // namespace adcrawl::window::x11
