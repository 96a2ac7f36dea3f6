#pragma once

#include <cstdint>
#include <optional>
#include <vector>

#include "hosts/window/picture/picture_layout.h"
#include "hosts/window/wayland/wayland_connection.h"

struct wl_output;
struct wl_surface;
struct xdg_surface;
struct xdg_toplevel;
struct zxdg_toplevel_decoration_v1;

namespace adcrawl::window::wayland {

// The window's surface with the role of a desktop window, titled "adcrawl".
// The compositor decides its size and state, and tells them in configure
// events, which take effect with the next buffer the window commits.
class WaylandToplevel {
 public:
  // Waits for the compositor's first configure, before which nothing may be
  // drawn. Throws std::runtime_error when the connection ends before it.
  WaylandToplevel(WaylandConnection& connection, bool fullscreen);
  ~WaylandToplevel();
  WaylandToplevel(const WaylandToplevel&) = delete;
  WaylandToplevel& operator=(const WaylandToplevel&) = delete;

  struct Configure {
    std::uint32_t serial = 0;
    picture::PixelSize size;  // in the compositor's units; 0 where the window chooses
    bool fullscreen = false;
    bool fixed = false;  // fullscreen, maximised or tiled: a size not to keep
  };
  // The latest configure since the last call, for the buffer committed next.
  std::optional<Configure> TakeConfigure();
  void Acknowledge(const Configure& configure);

  wl_surface* Surface() const { return surface_; }
  void SetFullscreen(bool fullscreen);
  // The window's bounds, from its surface's corner, with the next commit.
  void SetGeometry(const picture::PixelRect& bounds);
  // Pixels to a unit for the window's buffers: the largest scale of the
  // outputs it is on; before it is on any, the first output's.
  int Scale() const;

  // For the listeners.
  void NoteToplevel(picture::PixelSize size, bool fullscreen, bool fixed);
  void NoteConfigure(std::uint32_t serial);
  void RequestClose() { connection_.Input().RequestClose(); }
  void Entered(wl_output* output) { outputs_.push_back(output); }
  void Left(wl_output* output);

 private:
  WaylandConnection& connection_;
  wl_surface* surface_ = nullptr;
  xdg_surface* shell_surface_ = nullptr;
  xdg_toplevel* toplevel_ = nullptr;
  zxdg_toplevel_decoration_v1* decoration_ = nullptr;
  Configure told_;  // by the toplevel's events, until its surface's configure ends them
  std::optional<Configure> pending_;
  std::vector<wl_output*> outputs_;  // that the window is on
};

}  // namespace adcrawl::window::wayland
