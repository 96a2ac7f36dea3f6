#pragma once

#include <memory>
#include <optional>
#include <string>

#include "hosts/window/wayland/wayland_connection.h"

namespace adcrawl::window {

// Opens the display the user named in SDL_VIDEODRIVER, or else the first of
// SDL's drivers that shows the picture to a person (x11, wayland, kmsdrm),
// never one that draws nowhere (offscreen, dummy). On Wayland that is a
// connection of adcrawl's own, put in `wayland`, and SDL's video stays
// unstarted; on the others SDL's video starts. Returns why no display could be
// opened, or nothing.
std::optional<std::string> StartVideo(std::unique_ptr<wayland::WaylandConnection>& wayland);

// Why no X server answered: DISPLAY unset or empty, or the server it names.
std::string X11Failure();

}  // namespace adcrawl::window
