#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>

#include "hosts/window/picture/picture_drawer.h"
#include "hosts/window/picture/picture_layout.h"
#include "hosts/window/picture/pixel_target.h"
#include "platform/host_interfaces.h"

struct wl_buffer;
struct wl_callback;
struct wl_display;
struct wl_shm;
struct wl_surface;

namespace adcrawl::window::wayland {

// One of the buffers the compositor reads the window's pixels from, and the
// drawer that knows what it holds, so that only the rows that changed since
// it last took a picture are drawn into it again.
struct SharedBuffer {
  wl_buffer* buffer = nullptr;
  picture::PixelTarget pixels;  // in shared memory, as the drawer writes them
  picture::PictureDrawer drawer;
  bool busy = false;  // sent, and not yet given back by the compositor
};

// The window's pixels in shared memory with the compositor. The picture is
// drawn straight into a buffer the compositor has given back, never into one
// it may be reading, and sent once the compositor has shown the one before.
class WaylandFramebuffer {
 public:
  // `ready` is called from the connection's events whenever Ready() may
  // have become true, with whether the compositor has just shown the last
  // picture sent (or else given a buffer back). Leaves Valid() false, and
  // Failure() saying why, when the memory cannot be had.
  WaylandFramebuffer(wl_display* display, wl_shm* shm, wl_surface* surface, picture::PixelSize size,
                     std::function<void(bool shown)> ready);
  ~WaylandFramebuffer();
  WaylandFramebuffer(const WaylandFramebuffer&) = delete;
  WaylandFramebuffer& operator=(const WaylandFramebuffer&) = delete;

  bool Valid() const { return mapping_ != nullptr; }
  const std::string& Failure() const { return failure_; }
  picture::PixelSize Size() const { return size_; }
  // The compositor has shown the last picture sent and holds a buffer free.
  bool Ready() const;
  // Draws the picture into a free buffer and sends it. Only when Ready().
  void Send(platform::ScreenPixels pixels, const platform::Palette& palette);
  // Draws every buffer whole with its next picture.
  void Refit();

  // For the listeners.
  void FrameDone();
  void Released(const wl_buffer* buffer);

 private:
  // False, with failure_ set, when the memory cannot be had.
  bool Allocate();
  void Release();  // everything Allocate() made
  SharedBuffer* FreeBuffer();

  wl_display* display_;
  wl_shm* shm_;
  wl_surface* surface_;
  picture::PixelSize size_;
  std::function<void(bool shown)> ready_;
  std::string failure_;
  void* mapping_ = nullptr;
  std::size_t mapping_bytes_ = 0;
  std::array<SharedBuffer, 2> buffers_{};
  SharedBuffer* last_sent_ = nullptr;
  wl_callback* frame_ = nullptr;  // until the compositor has shown the last buffer sent
};

}  // namespace adcrawl::window::wayland
