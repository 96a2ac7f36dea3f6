#pragma once

#include <memory>
#include <optional>
#include <string>

#include "hosts/window/backend.h"

namespace adcrawl::window {

// Opens the display the user named in SDL_VIDEODRIVER, or else the first of
// SDL's drivers that shows the picture to a person (x11, wayland, kmsdrm),
// never one that draws nowhere (offscreen, dummy). On Wayland that is a
// connection of adcrawl's own, and SDL's video stays unstarted; on the others
// SDL's video starts. The one backend for the display opened, which opens the
// window as `request` asks, goes in `backend`. Returns why no display could
// be opened, or nothing.
std::optional<std::string> StartVideo(const WindowRequest& request,
                                      std::unique_ptr<Backend>& backend);

}  // namespace adcrawl::window
