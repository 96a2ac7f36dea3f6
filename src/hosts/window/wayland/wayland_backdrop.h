#pragma once

#include <array>
#include <cstdint>

#include "hosts/window/picture/picture_layout.h"

struct wl_buffer;
struct wl_subsurface;
struct wl_surface;
struct wp_viewport;

namespace adcrawl::window::wayland {

class WaylandConnection;
class WaylandToplevel;

// The black bars beside the picture, without memory of their own: the window's
// surface holds the picture alone, and each bar is a surface below it that
// shows one black pixel stretched over the bar, so that the buffers the
// picture is drawn in need be no larger than the picture, and the compositor
// draws nothing twice. Only where the compositor can stretch a buffer and
// stack surfaces; else nothing is made.
class WaylandBackdrop {
 public:
  WaylandBackdrop(const WaylandConnection& connection, WaylandToplevel& window);
  ~WaylandBackdrop();
  WaylandBackdrop(const WaylandBackdrop&) = delete;
  WaylandBackdrop& operator=(const WaylandBackdrop&) = delete;

  bool Made() const { return black_ != nullptr; }

  // The window is `size`, with its surface's picture at `picture` in it, in
  // the compositor's units, and black around it, from the window's next commit.
  void Cover(picture::PixelSize size, const picture::PixelRect& picture);
  // The window's surface is the whole window, bars and all.
  void Uncover(picture::PixelSize size);

 private:
  struct Bar {
    wl_surface* surface = nullptr;
    wl_subsurface* subsurface = nullptr;
    wp_viewport* viewport = nullptr;
  };
  // Shows `bar` over `area`, in the window surface's units; none when empty.
  void Place(const Bar& bar, const picture::PixelRect& area);

  WaylandToplevel& window_;
  wl_buffer* black_ = nullptr;
  std::array<Bar, 2> bars_{};  // left and right, or above and below
};

}  // namespace adcrawl::window::wayland
