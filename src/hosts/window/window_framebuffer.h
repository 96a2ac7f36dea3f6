#pragma once

#include <SDL.h>

#include <memory>

#include "hosts/window/wayland_framebuffer.h"

namespace adcrawl::window {

// Where the picture is drawn for a window: SDL's window surface, or on Wayland
// shared memory of our own (see WaylandFramebuffer).
class WindowFramebuffer {
 public:
  // The surface at the window's current size, or nullptr with SDL's error set.
  SDL_Surface* Surface(SDL_Window* window);
  // Shows the surface's rows in `band`, or the whole surface when it is null.
  void Update(SDL_Window* window, const SDL_Rect* band);

 private:
  std::unique_ptr<WaylandFramebuffer> wayland_;
};

}  // namespace adcrawl::window
