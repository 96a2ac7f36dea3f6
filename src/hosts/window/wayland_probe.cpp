/*
 * Connects to the Wayland display for a moment, lets one roundtrip deliver the registry's globals
 * to a listener that looks for a seat, and disconnects before reporting what it found.
 */
#include "hosts/window/wayland_probe.h"

#include <wayland-client.h>

#include <cstdint>
#include <cstring>

namespace adcrawl::window {
namespace {

void NoteGlobal(void* data, wl_registry* /*registry*/, std::uint32_t /*name*/,
                const char* interface, std::uint32_t /*version*/) {
  if (std::strcmp(interface, wl_seat_interface.name) == 0) {
    *static_cast<bool*>(data) = true;
  }
}

void IgnoreRemoval(void* /*data*/, wl_registry* /*registry*/, std::uint32_t /*name*/) {}

constexpr wl_registry_listener kListener{NoteGlobal, IgnoreRemoval};

}  // namespace

WaylandCompositor ProbeWaylandCompositor() {
  // The same compositor SDL would find: WAYLAND_DISPLAY, or wayland-0.
  wl_display* display = wl_display_connect(nullptr);
  if (display == nullptr) {
    return WaylandCompositor::kAbsent;
  }
  bool seat = false;
  wl_registry* registry = wl_display_get_registry(display);
  // The listener has to be in place before the roundtrip, which dispatches the global events;
  // NoteGlobal sets `seat` through the data pointer, so `seat` must outlive that call.
  wl_registry_add_listener(registry, &kListener, &seat);
  const bool answered = wl_display_roundtrip(display) >= 0;
  wl_registry_destroy(registry);
  wl_display_disconnect(display);
  if (!answered) {
    return WaylandCompositor::kAbsent;
  }
  return seat ? WaylandCompositor::kUsable : WaylandCompositor::kSeatless;
}

}  // namespace adcrawl::window
