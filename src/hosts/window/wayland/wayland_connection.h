#pragma once

#include <chrono>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "hosts/window/picture/picture_layout.h"
#include "hosts/window/wayland/wayland_input.h"

struct wl_compositor;
struct wl_display;
struct wl_output;
struct wl_registry;
struct wl_shm;
struct wl_subcompositor;
struct wp_viewporter;
struct xdg_wm_base;
struct zxdg_decoration_manager_v1;

namespace adcrawl::window::wayland {

inline constexpr char kLostWaylandDisplay[] =
    "lost the display: the connection to the Wayland compositor ended";

// An output of the compositor: its current mode, in pixels, its scale, and
// whether it is turned a quarter (a monitor on its side).
struct WaylandOutput {
  wl_output* output = nullptr;
  picture::PixelSize mode;
  int scale = 1;
  bool turned = false;
};

// The connection to a Wayland compositor and what a window of adcrawl's own
// needs of it, drawn in shared memory through libwayland. (SDL 2.26 loads
// OpenGL for every Wayland window, which it is not asked to draw with.)
class WaylandConnection {
 public:
  // Connects to the compositor that WAYLAND_DISPLAY names, or wayland-0.
  // Nothing when none answers, and then `lacking` names what one that
  // answered does not offer, if that was why.
  static std::unique_ptr<WaylandConnection> Open(std::string& lacking);
  ~WaylandConnection();
  WaylandConnection(const WaylandConnection&) = delete;
  WaylandConnection& operator=(const WaylandConnection&) = delete;

  wl_display* Display() const { return display_; }
  wl_compositor* Compositor() const { return compositor_; }
  wl_shm* SharedMemory() const { return shm_; }
  // Null where the compositor offers none.
  wl_subcompositor* Subsurfaces() const { return subcompositor_; }
  wp_viewporter* Viewports() const { return viewporter_; }
  xdg_wm_base* Shell() const { return shell_; }
  // Null where the compositor leaves title bars to its clients.
  zxdg_decoration_manager_v1* Decorations() const { return decorations_; }
  WaylandInput& Input() { return *input_; }

  // The first output's size in the compositor's units (pixels over its
  // scale); none when it has told of none.
  picture::PixelSize OutputSize() const;
  // Pixels to a unit on an output, and on the first.
  int ScaleOf(const wl_output* output) const;
  int FirstScale() const;

  // Sends what is queued and handles what the compositor sent, without
  // waiting for more. False once the connection has ended.
  bool Pump();
  // Handles the compositor's events as they come until the steady clock
  // reads `until`; once the connection has ended, only waits.
  void HandleEventsUntil(std::chrono::nanoseconds until);
  bool Lost() const;

  // For the registry's listener.
  void AddGlobal(wl_registry* registry, std::uint32_t name, const char* interface,
                 std::uint32_t version);

 private:
  explicit WaylandConnection(wl_display* display) : display_(display) {}

  wl_display* display_;
  wl_registry* registry_ = nullptr;
  wl_compositor* compositor_ = nullptr;
  wl_shm* shm_ = nullptr;
  wl_subcompositor* subcompositor_ = nullptr;
  wp_viewporter* viewporter_ = nullptr;
  xdg_wm_base* shell_ = nullptr;
  zxdg_decoration_manager_v1* decorations_ = nullptr;
  std::vector<std::unique_ptr<WaylandOutput>> outputs_;
  std::unique_ptr<WaylandInput> input_ = std::make_unique<WaylandInput>();
};

}  // namespace adcrawl::window::wayland
