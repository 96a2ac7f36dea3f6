/*
 * Opens SDL's video in one of two ways. A driver list from the environment is passed to SDL as it
 * stands, unless it names wayland and the compositor has no seat; otherwise SDL's own drivers are
 * tried one by one until one starts. Only the second way builds its own account of the failure,
 * from the environment and from what the attempts found.
 */
#include "hosts/window/video_start.h"

#include <SDL.h>

#include <cstdlib>
#include <sstream>
#include <string_view>

#include "hosts/window/quiet_standard_error.h"
#include "hosts/window/stop_signals.h"
#include "hosts/window/wayland_probe.h"
#include "hosts/window/x11_display.h"

namespace adcrawl::window {
namespace {

// This only filters: the order of the attempts is that of SDL's driver list.
constexpr const char* kShownDrivers[] = {"x11", "wayland", "kmsdrm"};

bool ShowsPicture(const char* driver) {
  for (const char* shown : kShownDrivers) {
    if (SDL_strcasecmp(driver, shown) == 0) {
      return true;
    }
  }
  return false;
}

constexpr std::string_view kWayland = "wayland";

bool IsWayland(std::string_view driver) {
  // A string_view need not end in a null, so the sizes are compared first and the comparison is
  // bounded.
  return driver.size() == kWayland.size() &&
         SDL_strncasecmp(driver.data(), kWayland.data(), kWayland.size()) == 0;
}

// SDL 2.26 dies by SIGSEGV starting on a compositor with no seat.
std::string SeatlessReason() {
  const char* name = std::getenv("WAYLAND_DISPLAY");
  return std::string("the Wayland compositor \"") + (name != nullptr ? name : "wayland-0") +
         "\" offers no seat (no keyboard, no pointer), and SDL cannot start on it without one";
}

// The user's list of drivers without wayland, for a compositor SDL would die on.
std::string WithoutWayland(const char* named) {
  std::istringstream drivers(named);
  std::string kept;
  for (std::string driver; std::getline(drivers, driver, ',');) {
    if (!IsWayland(driver)) {
      kept += (kept.empty() ? "" : ",") + driver;
    }
  }
  return kept;
}

// Expects a value already known to be null or empty.
const char* Unnamed(const char* value) { return value == nullptr ? "not set" : "empty"; }

// SDL only says that a driver is "not available"; where it looked says more.
std::string NoDisplayReason(bool tried_direct, bool seatless) {
  const char* x_display = std::getenv("DISPLAY");
  const char* wayland_display = std::getenv("WAYLAND_DISPLAY");
  const bool x_named = x_display != nullptr && *x_display != '\0';
  const bool wayland_named = wayland_display != nullptr && *wayland_display != '\0';
  // A seatless compositor can be found with WAYLAND_DISPLAY unset, so that case must not end in
  // the message that nothing is named.
  if (!x_named && !wayland_named && !seatless) {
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
  if (seatless) {
    reason += (x_named ? ", and " : "") + SeatlessReason();
  } else if (wayland_named) {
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
    const std::string kept = WithoutWayland(named);
    // The probe runs only when filtering changed the list. With "wayland,x11" and a seatless
    // compositor SDL is given "x11"; with "wayland" alone nothing is left to try, and the reason
    // is returned without starting SDL.
    if (kept != named && ProbeWaylandCompositor() == WaylandCompositor::kSeatless) {
      if (kept.empty()) {
        return SeatlessReason();
      }
      // SDL lets an environment variable win over a hint of lower priority, so without the
      // override it would still read the list that names wayland.
      SDL_SetHintWithPriority(SDL_HINT_VIDEODRIVER, kept.c_str(), SDL_HINT_OVERRIDE);
    }
    if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) {
      return SDL_GetError();
    }
    return std::nullopt;
  }
  bool tried_direct = false;
  bool seatless = false;
  {
    // Failing drivers' libraries print their own lines (libwayland's about
    // XDG_RUNTIME_DIR); the user gets ours.
    const QuietStandardError quiet;
    for (int index = 0; index < SDL_GetNumVideoDrivers(); ++index) {
      const char* driver = SDL_GetVideoDriver(index);
      if (!ShowsPicture(driver)) {
        continue;
      }
      if (IsWayland(driver)) {
        const WaylandCompositor compositor = ProbeWaylandCompositor();
        seatless = compositor == WaylandCompositor::kSeatless;
        if (compositor != WaylandCompositor::kUsable) {
          continue;
        }
      }
      // Set before the attempt, so that the reason mentions graphics cards only if drawing on them
      // directly was tried.
      tried_direct = tried_direct || SDL_strcasecmp(driver, "kmsdrm") == 0;
      // Each driver gets the full stall time of its own, not what the drivers before it left over.
      NoteProgress();
      SDL_SetHint(SDL_HINT_VIDEODRIVER, driver);
      if (SDL_InitSubSystem(SDL_INIT_VIDEO) == 0) {
        return std::nullopt;
      }
    }
  }
  return NoDisplayReason(tried_direct, seatless);
}

}  // namespace adcrawl::window
