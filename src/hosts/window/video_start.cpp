#include "hosts/window/video_start.h"

#include <SDL.h>

#include <cstdlib>

#include "hosts/window/quiet_standard_error.h"
#include "hosts/window/stop_signals.h"
#include "hosts/window/x11_display.h"

namespace adcrawl::window {
namespace {

constexpr const char* kShownDrivers[] = {"x11", "wayland", "kmsdrm"};

bool ShowsPicture(const char* driver) {
  for (const char* shown : kShownDrivers) {
    if (SDL_strcasecmp(driver, shown) == 0) {
      return true;
    }
  }
  return false;
}

const char* Unnamed(const char* value) { return value == nullptr ? "not set" : "empty"; }

// SDL only says that a driver is "not available"; where it looked says more.
std::string NoDisplayReason(bool tried_direct) {
  const char* x_display = std::getenv("DISPLAY");
  const char* wayland_display = std::getenv("WAYLAND_DISPLAY");
  const bool x_named = x_display != nullptr && *x_display != '\0';
  const bool wayland_named = wayland_display != nullptr && *wayland_display != '\0';
  if (!x_named && !wayland_named) {
    const std::string unnamed =
        (x_display == nullptr) == (wayland_display == nullptr)
            ? std::string("DISPLAY and WAYLAND_DISPLAY are ") + Unnamed(x_display)
            : std::string("DISPLAY is ") + Unnamed(x_display) + " and WAYLAND_DISPLAY is " +
                  Unnamed(wayland_display);
    return unnamed + (tried_direct ? ", and no graphics card can be drawn on directly" : "");
  }
  std::string reason;
  if (x_named) {
    reason = std::string("the X server \"") + x_display + "\" is not there or refused adcrawl";
  }
  if (wayland_named) {
    reason += std::string(x_named ? ", and " : "") + "the Wayland compositor \"" + wayland_display +
              "\" is not there or refused adcrawl";
  }
  return reason;
}

}  // namespace

std::optional<std::string> StartVideo() {
  CatchLostX11Server();
  const char* named = std::getenv("SDL_VIDEODRIVER");
  if (named != nullptr && *named != '\0') {
    if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) {
      return SDL_GetError();
    }
    return std::nullopt;
  }
  bool tried_direct = false;
  {
    // Failing drivers' libraries print their own lines (libwayland's about
    // XDG_RUNTIME_DIR); the user gets ours.
    const QuietStandardError quiet;
    for (int index = 0; index < SDL_GetNumVideoDrivers(); ++index) {
      const char* driver = SDL_GetVideoDriver(index);
      if (!ShowsPicture(driver)) {
        continue;
      }
      tried_direct = tried_direct || SDL_strcasecmp(driver, "kmsdrm") == 0;
      NoteProgress();
      SDL_SetHint(SDL_HINT_VIDEODRIVER, driver);
      if (SDL_InitSubSystem(SDL_INIT_VIDEO) == 0) {
        return std::nullopt;
      }
    }
  }
  return NoDisplayReason(tried_direct);
}

}  // namespace adcrawl::window
