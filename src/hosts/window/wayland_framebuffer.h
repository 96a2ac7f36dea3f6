#pragma once

#include <SDL.h>

#include <array>
#include <cstddef>
#include <cstdint>

#include "hosts/window/picture_layout.h"

struct wl_buffer;
struct wl_callback;
struct wl_display;
struct wl_shm;
struct wl_surface;

namespace adcrawl::window {

// Rows first..last of a picture; none when last < first.
struct RowBand {
  int first = 0;
  int last = -1;

  bool empty() const { return last < first; }
  RowBand Joined(RowBand other) const;
};

// One of the buffers the compositor reads the window's pixels from.
struct SharedBuffer {
  wl_buffer* buffer = nullptr;
  std::uint8_t* pixels = nullptr;
  bool busy = false;  // sent, and not yet given back by the compositor
  RowBand stale;      // rows drawn since this buffer last took the picture
};

// The window's pixels in shared memory with the compositor, which costs a copy
// of the rows that changed. The picture is drawn into Surface(), and Present()
// hands its changed rows to the compositor in a buffer it has given back, so
// that it never reads a half-drawn frame.
class WaylandFramebuffer {
 public:
  // Sets SDL's error and leaves Surface() empty when the memory cannot be had.
  WaylandFramebuffer(wl_display* display, wl_shm* shm, wl_surface* surface, PixelSize size);
  ~WaylandFramebuffer();
  WaylandFramebuffer(const WaylandFramebuffer&) = delete;
  WaylandFramebuffer& operator=(const WaylandFramebuffer&) = delete;

  SDL_Surface* Surface() const { return image_; }
  PixelSize Size() const { return size_; }
  // Sends the rows with what earlier calls could not send while the compositor
  // held every buffer or had not yet shown the last; its releases and frames
  // come with the connection's events.
  void Present(RowBand rows);

  // For the frame's listener: the compositor has shown the last buffer sent.
  void FrameDone();

 private:
  bool Allocate();
  SharedBuffer* FreeBuffer();

  wl_display* display_;
  wl_shm* shm_;
  wl_surface* surface_;
  PixelSize size_;
  void* mapping_ = nullptr;
  std::size_t mapping_bytes_ = 0;
  std::array<SharedBuffer, 2> buffers_{};
  SharedBuffer* last_sent_ = nullptr;
  wl_callback* frame_ = nullptr;  // until the compositor has shown the last buffer sent
  RowBand owed_;                  // rows changed since the last buffer was sent
  SDL_Surface* image_ = nullptr;
};

}  // namespace adcrawl::window
