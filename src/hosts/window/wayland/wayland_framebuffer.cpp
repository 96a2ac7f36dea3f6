/*
 * Draws pictures into two buffers that lie one after the other in a single piece of shared memory,
 * mapped here and given to the compositor as a pool. Send marks a buffer busy and asks for a frame
 * callback; Released later clears the first and FrameDone the second, in either order. Each then
 * calls ready_, so the owner can send again once Ready() holds. The display, shared memory object
 * and surface belong to the caller and must outlive this object's use of them.
 */
#include "hosts/window/wayland/wayland_framebuffer.h"

#include <sys/mman.h>
#include <unistd.h>
#include <wayland-client.h>

#include <cstdint>
#include <string>
#include <utility>

namespace adcrawl::window::wayland {
namespace {

constexpr char kMemoryName[] = "adcrawl-window";
// The compositor reads XRGB8888; drawn with the unused byte 0xFF, which
// renderers that read it as alpha (weston's pixman) take as opaque.
constexpr picture::PixelFormat kDrawnFormat{16, 8, 0, 0xFF000000};

WaylandFramebuffer& FramebufferOf(void* data) { return *static_cast<WaylandFramebuffer*>(data); }

void Released(void* data, wl_buffer* buffer) { FramebufferOf(data).Released(buffer); }

constexpr wl_buffer_listener kBufferListener{Released};

void FrameDone(void* data, wl_callback* /*callback*/, std::uint32_t /*time*/) {
  FramebufferOf(data).FrameDone();
}

constexpr wl_callback_listener kFrameListener{FrameDone};

}  // namespace

WaylandFramebuffer::WaylandFramebuffer(wl_display* display, wl_shm* shm, wl_surface* surface,
                                       picture::PixelSize size,
                                       std::function<void(bool shown)> ready)
    : display_(display), shm_(shm), surface_(surface), size_(size), ready_(std::move(ready)) {
  if (!Allocate()) {
    Release();
  }
}

bool WaylandFramebuffer::Allocate() {
  // At four bytes to an XRGB8888 pixel, 1920 x 1080 has a stride of 7,680 bytes, a buffer of
  // 8,294,400 and a mapping of 16,588,800 for the two.
  const std::size_t stride = static_cast<std::size_t>(size_.width) * picture::kBytesPerPixel;
  const std::size_t buffer_bytes = stride * static_cast<std::size_t>(size_.height);
  const std::size_t mapping_bytes = buffer_bytes * buffers_.size();
  // A pool's size and offsets are 32-bit signed on the wire.
  if (size_.width <= 0 || size_.height <= 0 || mapping_bytes > INT32_MAX) {
    failure_ = "a window of " + std::to_string(size_.width) + " x " + std::to_string(size_.height) +
               " pixels is too large to draw";
    return false;
  }
  const int memory = memfd_create(kMemoryName, MFD_CLOEXEC);
  // A new memory file is empty; without a size, touching the mapped pages would raise SIGBUS.
  if (memory < 0 || ftruncate(memory, static_cast<off_t>(mapping_bytes)) != 0) {
    if (memory >= 0) {
      close(memory);
    }
    failure_ = "cannot have " + std::to_string(mapping_bytes) + " bytes of shared memory";
    return false;
  }
  void* mapping = mmap(nullptr, mapping_bytes, PROT_READ | PROT_WRITE, MAP_SHARED, memory, 0);
  if (mapping == MAP_FAILED) {
    close(memory);
    failure_ = "cannot map " + std::to_string(mapping_bytes) + " bytes of shared memory";
    return false;
  }
  mapping_ = mapping;
  mapping_bytes_ = mapping_bytes;
  wl_shm_pool* pool = wl_shm_create_pool(shm_, memory, static_cast<std::int32_t>(mapping_bytes));
  close(memory);  // the pool holds its own
  for (std::size_t index = 0; index < buffers_.size(); ++index) {
    SharedBuffer& shared = buffers_[index];
    shared.buffer = wl_shm_pool_create_buffer(
        pool, static_cast<std::int32_t>(index * buffer_bytes), size_.width, size_.height,
        static_cast<std::int32_t>(stride), WL_SHM_FORMAT_XRGB8888);
    wl_buffer_add_listener(shared.buffer, &kBufferListener, this);
    // The same offset as the wl_buffer has in the pool, so the drawer writes the very bytes the
    // compositor reads.
    shared.pixels = {static_cast<std::uint8_t*>(mapping) + index * buffer_bytes,
                     static_cast<int>(stride), size_, kDrawnFormat};
    shared.drawer.Fit(shared.pixels);
  }
  // The buffers keep the pool's memory alive on the compositor's side until they are destroyed
  // themselves.
  wl_shm_pool_destroy(pool);
  return true;
}

WaylandFramebuffer::~WaylandFramebuffer() { Release(); }

// Proxies are destroyed before the memory goes, and their listeners are not called after that.
// Each pointer is cleared as its object goes, so a second call does nothing more to them, and a
// null mapping_ makes Valid() false.
void WaylandFramebuffer::Release() {
  if (frame_ != nullptr) {
    wl_callback_destroy(frame_);
    frame_ = nullptr;
  }
  for (SharedBuffer& shared : buffers_) {
    shared.drawer.Fit(std::nullopt);
    if (shared.buffer != nullptr) {
      wl_buffer_destroy(shared.buffer);
      shared.buffer = nullptr;
    }
  }
  if (mapping_ != nullptr) {
    munmap(mapping_, mapping_bytes_);
    mapping_ = nullptr;
  }
}

// One free buffer is not enough: while a frame callback is outstanding the answer stays false.
bool WaylandFramebuffer::Ready() const {
  if (!Valid() || frame_ != nullptr) {
    return false;
  }
  for (const SharedBuffer& shared : buffers_) {
    if (!shared.busy) {
      return true;
    }
  }
  return false;
}

SharedBuffer* WaylandFramebuffer::FreeBuffer() {
  // The buffer sent last, where it is back already, needs the fewest rows drawn.
  if (last_sent_ != nullptr && !last_sent_->busy) {
    return last_sent_;
  }
  for (SharedBuffer& shared : buffers_) {
    if (!shared.busy) {
      return &shared;
    }
  }
  return nullptr;
}

void WaylandFramebuffer::Send(platform::ScreenPixels pixels, const platform::Palette& palette) {
  SharedBuffer* target = FreeBuffer();
  // The picture is dropped here, not queued; the caller has to send again when ready_ tells it to.
  if (target == nullptr || frame_ != nullptr) {
    return;
  }
  target->drawer.Draw(pixels, palette);
  wl_surface_attach(surface_, target->buffer, 0, 0);
  // Damaged whole: some compositors (cage's, drawing without a GPU) repaint
  // only the damage into an output buffer that missed earlier frames' damage.
  wl_surface_damage(surface_, 0, 0, INT32_MAX, INT32_MAX);
  // The next picture waits for the compositor to have shown this one.
  frame_ = wl_surface_frame(surface_);
  wl_callback_add_listener(frame_, &kFrameListener, this);
  // The commit puts the buffer, damage and frame request into effect together, so all three must
  // come before it.
  wl_surface_commit(surface_);
  wl_display_flush(display_);
  // No events are dispatched between the commit and this line, so the buffer's release cannot
  // arrive before it is marked busy.
  target->busy = true;
  last_sent_ = target;
}

void WaylandFramebuffer::Refit() {
  for (SharedBuffer& shared : buffers_) {
    shared.drawer.Fit(shared.pixels);
  }
}

void WaylandFramebuffer::FrameDone() {
  // A frame callback fires once. It is cleared before ready_ runs, because Send, if called from
  // there, returns early while frame_ is set.
  if (frame_ != nullptr) {
    wl_callback_destroy(frame_);
    frame_ = nullptr;
  }
  ready_(true);
}

void WaylandFramebuffer::Released(const wl_buffer* buffer) {
  for (SharedBuffer& shared : buffers_) {
    if (shared.buffer == buffer) {
      shared.busy = false;
    }
  }
  // Called after busy is cleared, so that Ready() counts this buffer; it is still false if the
  // last picture's frame callback has not come.
  ready_(false);
}

}  // namespace adcrawl::window::wayland
