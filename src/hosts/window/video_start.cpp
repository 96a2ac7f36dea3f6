/*
 * Opens a display and its backend, or explains why none could be opened. StartVideo tries the
 * drivers listed in SDL_VIDEODRIVER, or without that list SDL's own drivers in SDL's order, as far
 * as ShowsPicture accepts them. Each attempt goes through Open, which takes one path for Wayland
 * and another for SDL's drivers. When all fail, the text comes from the last named driver tried,
 * or from NoDisplayReason, which looks at the environment to tell what was missing.
 */
#include "hosts/window/video_start.h"

#include <SDL.h>

#include <cstdlib>
#include <sstream>
#include <string_view>
#include <utility>

#include "hosts/common/printable_text.h"
#include "hosts/window/quiet_standard_error.h"
#include "hosts/window/stop_signals.h"
#include "hosts/window/wayland/wayland_backend.h"
#include "hosts/window/x11/sdl_backend.h"
#include "hosts/window/x11/x11_display.h"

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

constexpr std::string_view kWayland = "wayland";

// The lengths are compared first because the comparison after it covers just the length of
// "wayland" and would accept a longer name that starts with it.
bool IsWayland(std::string_view driver) {
  return driver.size() == kWayland.size() &&
         SDL_strncasecmp(driver.data(), kWayland.data(), kWayland.size()) == 0;
}

// An empty variable counts as unset. The result is thus never empty, which lets UnfoundRuntimeDir
// look at its first character.
std::string WaylandName() {
  const char* name = std::getenv("WAYLAND_DISPLAY");
  return name != nullptr && *name != '\0' ? name : "wayland-0";
}

// A compositor's socket named other than by a whole path lies in XDG_RUNTIME_DIR.
std::string UnfoundRuntimeDir() {
  // A whole path does not depend on the runtime folder, so there is nothing to report about it.
  if (WaylandName().front() == '/') {
    return {};
  }
  const char* folder = std::getenv("XDG_RUNTIME_DIR");
  if (folder == nullptr || *folder == '\0') {
    return "XDG_RUNTIME_DIR, where its socket would be, is not set";
  }
  if (*folder != '/') {
    return "XDG_RUNTIME_DIR, where its socket would be, is \"" + hosts::PrintableText(folder) +
           "\", not a whole path";
  }
  return {};
}

// A nonempty `lacking` means the compositor answered, so where its socket lies is no longer in
// question.
std::string WaylandFailure(const std::string& lacking) {
  const std::string compositor =
      "the Wayland compositor \"" + hosts::PrintableText(WaylandName()) + "\" ";
  if (!lacking.empty()) {
    return compositor + "offers no " + lacking + ", which adcrawl's window needs";
  }
  const std::string unfound = UnfoundRuntimeDir();
  return compositor +
         (unfound.empty() ? "is not there or refused adcrawl" : "cannot be found: " + unfound);
}

// For a variable already known to be null or empty; any other value would be called empty.
const char* Unnamed(const char* value) { return value == nullptr ? "not set" : "empty"; }

// SDL only says that a driver is "not available"; where it looked says more.
std::string NoDisplayReason(bool tried_direct, const std::string& wayland_lacking) {
  const char* x_display = std::getenv("DISPLAY");
  const char* wayland_display = std::getenv("WAYLAND_DISPLAY");
  const bool x_named = x_display != nullptr && *x_display != '\0';
  const bool wayland_named = wayland_display != nullptr && *wayland_display != '\0';
  // A compositor can answer under the default name with neither variable set. `wayland_lacking` is
  // then filled, and its failure is reported below instead.
  if (!x_named && !wayland_named && wayland_lacking.empty()) {
    const std::string unnamed =
        (x_display == nullptr) == (wayland_display == nullptr)
            ? std::string("DISPLAY and WAYLAND_DISPLAY are ") + Unnamed(x_display)
            : std::string("DISPLAY is ") + Unnamed(x_display) + " and WAYLAND_DISPLAY is " +
                  Unnamed(wayland_display);
    return unnamed + (tried_direct ? ", and no graphics card can be drawn on directly" : "");
  }
  std::string reason;
  if (x_named) {
    reason = x11::X11Failure();
  }
  if (wayland_named || !wayland_lacking.empty()) {
    reason += (x_named ? ", and " : "") + WaylandFailure(wayland_lacking);
  }
  return reason;
}

// Opens the driver: wayland, adcrawl's own; every other, SDL's. Leaves in
// `lacking` what a Wayland compositor that answered does not offer.
bool Open(const char* driver, const WindowRequest& request, std::unique_ptr<Backend>& backend,
          std::string& lacking) {
  // Restarts the watchdog's stall count, so that one slow driver is not charged for the time the
  // ones before it took.
  NoteProgress();
  if (IsWayland(driver)) {
    std::unique_ptr<wayland::WaylandConnection> connection =
        wayland::WaylandConnection::Open(lacking);
    if (!connection) {
      return false;
    }
    backend = std::make_unique<wayland::WaylandBackend>(std::move(connection), request);
    return true;
  }
  // Override priority puts this one driver ahead of the environment's SDL_VIDEODRIVER, which may
  // hold a whole list.
  SDL_SetHintWithPriority(SDL_HINT_VIDEODRIVER, driver, SDL_HINT_OVERRIDE);
  if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) {
    return false;
  }
  backend = std::make_unique<x11::SdlBackend>(request);
  return true;
}

}  // namespace

std::optional<std::string> StartVideo(const WindowRequest& request,
                                      std::unique_ptr<Backend>& backend) {
  x11::CatchLostX11Server();
  const x11::NamedX11Screen named_screen;
  std::string lacking;
  const char* named = std::getenv("SDL_VIDEODRIVER");
  if (named != nullptr && *named != '\0') {
    std::istringstream drivers(named);
    // Stands if the list holds nothing but empty entries, such as ","; otherwise each failed
    // attempt replaces it.
    std::string failure = hosts::PrintableText(named) + " not available";
    for (std::string driver; std::getline(drivers, driver, ',');) {
      // An empty entry names no driver; handed to SDL it would mean any,
      // SDL's own Wayland driver among them.
      if (driver.empty()) {
        continue;
      }
      // Names given by the user are not passed through ShowsPicture, so a driver that draws
      // nowhere can be asked for here.
      if (Open(driver.c_str(), request, backend, lacking)) {
        return std::nullopt;
      }
      // SDL names the driver it was given in its own words.
      if (IsWayland(driver)) {
        failure = WaylandFailure(lacking);
      } else if (SDL_strcasecmp(driver.c_str(), "x11") == 0) {
        failure = x11::X11Failure();
      } else {
        failure = hosts::PrintableText(SDL_GetError());
      }
    }
    return failure;
  }
  bool tried_direct = false;
  std::string wayland_lacking;
  {
    // Failing drivers' libraries print their own lines (libwayland's about
    // XDG_RUNTIME_DIR); the user gets ours.
    const QuietStandardError quiet;
    for (int index = 0; index < SDL_GetNumVideoDrivers(); ++index) {
      const char* driver = SDL_GetVideoDriver(index);
      if (!ShowsPicture(driver)) {
        continue;
      }
      // Noted before the attempt, so that a failed one still counts in the reason given at the
      // end.
      tried_direct = tried_direct || SDL_strcasecmp(driver, "kmsdrm") == 0;
      if (Open(driver, request, backend, lacking)) {
        return std::nullopt;
      }
      if (IsWayland(driver)) {
        // Kept apart because `lacking` is shared by all attempts, while the final reason needs
        // what the Wayland one left there.
        wayland_lacking = lacking;
      }
    }
  }
  return NoDisplayReason(tried_direct, wayland_lacking);
}

}  // namespace adcrawl::window
