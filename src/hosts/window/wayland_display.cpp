/*
 * Reads the Wayland connection out of SDL's window and remembers it, so that its loss can be
 * checked later without the window.
 */
#include "hosts/window/wayland_display.h"

#include <SDL_syswm.h>
#include <wayland-client.h>

#include <cstring>

namespace adcrawl::window {
namespace {

wl_display* watched_display = nullptr;

}  // namespace

std::optional<WaylandWindow> WaylandOf(SDL_Window* window) {
  SDL_SysWMinfo info;
  // SDL checks this version before filling the structure and fails without it.
  SDL_VERSION(&info.version);
  if (SDL_GetWindowWMInfo(window, &info) != SDL_TRUE || info.subsystem != SDL_SYSWM_WAYLAND) {
    return std::nullopt;
  }
  watched_display = info.info.wl.display;
  return WaylandWindow{info.info.wl.display, info.info.wl.surface};
}

bool WaylandDisplayLost() {
  // libwayland's display errors are fatal and stay set, so a lost connection is still seen on
  // later calls.
  return watched_display != nullptr && wl_display_get_error(watched_display) != 0;
}

bool OnXwayland(SDL_Window* window) {
  constexpr char kOutputName[] = "XWAYLAND";
  const char* name = SDL_GetDisplayName(SDL_GetWindowDisplayIndex(window));
  // The length leaves out the terminating null, so "XWAYLAND0" matches as a prefix.
  return std::strcmp(SDL_GetCurrentVideoDriver(), "x11") == 0 && name != nullptr &&
         std::strncmp(name, kOutputName, sizeof kOutputName - 1) == 0;
}

}  // namespace adcrawl::window
