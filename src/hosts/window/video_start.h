#pragma once

#include <optional>
#include <string>

namespace adcrawl::window {

// Starts SDL's video on the driver the user named in SDL_VIDEODRIVER, or else on
// the first of SDL's drivers that shows the picture to a person (x11, wayland,
// kmsdrm), never on one that draws nowhere (offscreen, dummy). Returns why no
// display could be opened, or nothing.
std::optional<std::string> StartVideo();

}  // namespace adcrawl::window
