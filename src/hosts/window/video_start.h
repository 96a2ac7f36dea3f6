#pragma once

#include <memory>
#include <optional>
#include <string>

#include "hosts/window/backend.h"

namespace adcrawl::window {

// Opens the display the user named in SDL_VIDEODRIVER, or else the first of
// SDL's drivers that shows the picture to a person (x11, wayland, kmsdrm),
// never one that draws nowhere (offscreen, dummy). On Wayland that is a
// connection of adcrawl's own, put in `wayland`, and SDL's video stays
// unstarted; on the others SDL's video starts. Returns why no display could be
// opened, or nothing. The backend for the display opened goes in `backend`;
// on SDL's video it draws in `handed_over`, where there is one.
std::optional<std::string> StartVideo(std::optional<unsigned long> handed_over,
                                      std::unique_ptr<Backend>& backend);

}  // namespace adcrawl::window
