#pragma once

#include <SDL.h>

#include <optional>

struct wl_display;
struct wl_surface;

namespace adcrawl::window {

// What the window host needs from libwayland itself, behind SDL's Wayland
// driver. Every function finds nothing on another driver.

inline constexpr char kLostWaylandDisplay[] =
    "lost the display: the connection to the Wayland compositor ended";

struct WaylandWindow {
  wl_display* display = nullptr;
  wl_surface* surface = nullptr;
};

// The window's connection and surface, which from now on WaylandDisplayLost() watches.
std::optional<WaylandWindow> WaylandOf(SDL_Window* window);

// Whether the connection of a window WaylandOf() was asked about has ended:
// SDL then only reports a request to quit.
bool WaylandDisplayLost();

// Whether the window is on an X server that is Xwayland, which names its
// outputs XWAYLAND0, XWAYLAND1, ...
bool OnXwayland(SDL_Window* window);

}  // namespace adcrawl::window
