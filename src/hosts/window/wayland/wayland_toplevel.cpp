/*
 * Gives a surface the role of a desktop window and gathers the compositor's configure events into
 * single values for the window's owner. A toplevel event fills in size and states, and the surface
 * event that follows adds the serial and publishes the whole as pending. The owner takes it,
 * acknowledges it and then commits a matching buffer. Enter and leave events keep the list of
 * outputs from which the buffer scale is worked out.
 */
#include "hosts/window/wayland/wayland_toplevel.h"

#include <wayland-client.h>

#include <algorithm>
#include <stdexcept>

#include "xdg-decoration-unstable-v1-client-protocol.h"
#include "xdg-shell-client-protocol.h"

namespace adcrawl::window::wayland {
namespace {

constexpr char kTitle[] = "adcrawl";

WaylandToplevel& ToplevelOf(void* data) { return *static_cast<WaylandToplevel*>(data); }

void ToplevelConfigure(void* data, xdg_toplevel* /*toplevel*/, std::int32_t width,
                       std::int32_t height, wl_array* states) {
  bool fullscreen = false;
  bool fixed = false;
  const auto* state = static_cast<const std::uint32_t*>(states->data);
  // The array's size is in bytes: 8 bytes hold two states. With none, both flags stay false, and
  // states not tested here, such as activated, change nothing.
  for (std::size_t index = 0; index < states->size / sizeof *state; ++index) {
    fullscreen = fullscreen || state[index] == XDG_TOPLEVEL_STATE_FULLSCREEN;
    fixed = fixed || state[index] == XDG_TOPLEVEL_STATE_FULLSCREEN ||
            state[index] == XDG_TOPLEVEL_STATE_MAXIMIZED ||
            state[index] == XDG_TOPLEVEL_STATE_TILED_LEFT ||
            state[index] == XDG_TOPLEVEL_STATE_TILED_RIGHT ||
            state[index] == XDG_TOPLEVEL_STATE_TILED_TOP ||
            state[index] == XDG_TOPLEVEL_STATE_TILED_BOTTOM;
  }
  ToplevelOf(data).NoteToplevel({width, height}, fullscreen, fixed);
}

void Close(void* data, xdg_toplevel* /*toplevel*/) { ToplevelOf(data).RequestClose(); }

// The events of later versions than the shell's are never sent.
constexpr xdg_toplevel_listener kToplevelListener{ToplevelConfigure, Close, nullptr, nullptr};

// Closes the group of events before it, so this is the point where the noted state becomes
// pending.
void SurfaceConfigure(void* data, xdg_surface* /*surface*/, std::uint32_t serial) {
  ToplevelOf(data).NoteConfigure(serial);
}

constexpr xdg_surface_listener kSurfaceListener{SurfaceConfigure};

void Enter(void* data, wl_surface* /*surface*/, wl_output* output) {
  ToplevelOf(data).Entered(output);
}
void Leave(void* data, wl_surface* /*surface*/, wl_output* output) {
  ToplevelOf(data).Left(output);
}

constexpr wl_surface_listener kWindowSurfaceListener{Enter, Leave};

}  // namespace

// The listeners are given this object's address, so it must stay in place for as long as its
// proxies live.
WaylandToplevel::WaylandToplevel(WaylandConnection& connection, bool fullscreen)
    : connection_(connection) {
  surface_ = wl_compositor_create_surface(connection.Compositor());
  wl_surface_add_listener(surface_, &kWindowSurfaceListener, this);
  shell_surface_ = xdg_wm_base_get_xdg_surface(connection.Shell(), surface_);
  xdg_surface_add_listener(shell_surface_, &kSurfaceListener, this);
  toplevel_ = xdg_surface_get_toplevel(shell_surface_);
  xdg_toplevel_add_listener(toplevel_, &kToplevelListener, this);
  xdg_toplevel_set_title(toplevel_, kTitle);
  xdg_toplevel_set_app_id(toplevel_, kTitle);
  // The decoration manager is optional. The protocol wants the decoration made before the surface
  // has a buffer, hence here.
  if (connection.Decorations() != nullptr) {
    decoration_ =
        zxdg_decoration_manager_v1_get_toplevel_decoration(connection.Decorations(), toplevel_);
    zxdg_toplevel_decoration_v1_set_mode(decoration_, ZXDG_TOPLEVEL_DECORATION_V1_MODE_SERVER_SIDE);
  }
  // Asked before the first commit, so that the first configure can already be for fullscreen.
  if (fullscreen) {
    xdg_toplevel_set_fullscreen(toplevel_, nullptr);
  }
  // A commit without a buffer is what prompts the compositor to send the first configure.
  wl_surface_commit(surface_);
  // One dispatch may bring only other events, so it repeats until NoteConfigure has filled
  // pending_.
  while (!pending_) {
    if (wl_display_dispatch(connection.Display()) < 0) {
      throw std::runtime_error(kLostWaylandDisplay);
    }
  }
}

// Each object goes before the one it was made from, as the protocol demands: decoration, toplevel,
// shell surface, surface.
WaylandToplevel::~WaylandToplevel() {
  if (decoration_ != nullptr) {
    zxdg_toplevel_decoration_v1_destroy(decoration_);
  }
  xdg_toplevel_destroy(toplevel_);
  xdg_surface_destroy(shell_surface_);
  wl_surface_destroy(surface_);
  // Until the compositor has taken the window away: one that has stopped
  // answering holds adcrawl here, as a stopped X server does, and the stop
  // signals' watchdog ends it with its line.
  wl_display_roundtrip(connection_.Display());
}

// Swapped and not moved: a moved-from optional still holds a value, and the same configure would
// be taken again.
std::optional<WaylandToplevel::Configure> WaylandToplevel::TakeConfigure() {
  std::optional<Configure> taken;
  taken.swap(pending_);
  return taken;
}

// Must precede the commit of the buffer drawn for this configure, since the acknowledgement
// applies to the next commit.
void WaylandToplevel::Acknowledge(const Configure& configure) {
  xdg_surface_ack_configure(shell_surface_, configure.serial);
}

// Only a request: the compositor answers with a configure, whose states tell what it really did.
void WaylandToplevel::SetFullscreen(bool fullscreen) {
  if (fullscreen) {
    xdg_toplevel_set_fullscreen(toplevel_, nullptr);
  } else {
    xdg_toplevel_unset_fullscreen(toplevel_);
  }
}

void WaylandToplevel::SetGeometry(const picture::PixelRect& bounds) {
  xdg_surface_set_window_geometry(shell_surface_, bounds.x, bounds.y, bounds.width, bounds.height);
}

// With the window across outputs of scale 1 and 2 this gives 2, so that the picture is sharp on
// the finer one.
int WaylandToplevel::Scale() const {
  if (outputs_.empty()) {
    return connection_.FirstScale();
  }
  int scale = 1;
  for (wl_output* output : outputs_) {
    scale = std::max(scale, connection_.ScaleOf(output));
  }
  return scale;
}

// Outputs are compared by pointer alone, and one not in the list changes nothing.
void WaylandToplevel::Left(wl_output* output) {
  outputs_.erase(std::remove(outputs_.begin(), outputs_.end(), output), outputs_.end());
}

void WaylandToplevel::NoteToplevel(picture::PixelSize size, bool fullscreen, bool fixed) {
  told_.size = size;
  told_.fullscreen = fullscreen;
  told_.fixed = fixed;
}

// Replaces a configure not yet taken, so only the newest is acted on; acknowledging its serial
// covers the earlier ones.
void WaylandToplevel::NoteConfigure(std::uint32_t serial) {
  told_.serial = serial;
  pending_ = told_;
}

}  // namespace adcrawl::window::wayland
