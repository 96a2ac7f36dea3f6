/*
 * Shows an SDL image in a Wayland window through two buffers that share one memory mapping with
 * the compositor. Callers draw into the image and name the changed rows; Present() copies them
 * into a free buffer and commits it. Rows that cannot go yet are owed, and each buffer remembers
 * the rows it has missed, so either can be brought up to date with a partial copy. Release and
 * frame events only clear the flags that hold sending back: owed rows leave with a later
 * Present().
 */
#include "hosts/window/wayland_framebuffer.h"

#include <sys/mman.h>
#include <unistd.h>
#include <wayland-client.h>

#include <algorithm>
#include <climits>
#include <cstdint>
#include <cstring>

namespace adcrawl::window {
namespace {

constexpr int kBytesPerPixel = 4;
constexpr char kMemoryName[] = "adcrawl-window";

// The listener's data is the array element itself, so buffers_ must not move while its buffers
// exist.
void Released(void* data, wl_buffer* /*buffer*/) { static_cast<SharedBuffer*>(data)->busy = false; }

constexpr wl_buffer_listener kBufferListener{Released};

void FrameDone(void* data, wl_callback* /*callback*/, std::uint32_t /*time*/) {
  static_cast<WaylandFramebuffer*>(data)->FrameDone();
}

constexpr wl_callback_listener kFrameListener{FrameDone};

}  // namespace

// Gives one band covering both and any gap between: 2..5 with 10..12 is 2..12. Empty bands are set
// aside first, as the default 0..-1 would otherwise drag the start to row 0.
RowBand RowBand::Joined(RowBand other) const {
  if (empty()) {
    return other;
  }
  if (other.empty()) {
    return *this;
  }
  return {std::min(first, other.first), std::max(last, other.last)};
}

WaylandFramebuffer::WaylandFramebuffer(wl_display* display, wl_shm* shm, wl_surface* surface,
                                       PixelSize size)
    : display_(display), shm_(shm), surface_(surface), size_(size) {
  // A null image is how failure shows; what was mapped by then stays for the destructor to
  // release.
  if (!Allocate()) {
    SDL_FreeSurface(image_);
    image_ = nullptr;
  }
}

// Lays both buffers end to end in one mapping. At 1280 by 960 a row takes 5120 bytes and a buffer
// 4915200, so the second starts there and the mapping is 9830400 bytes.
bool WaylandFramebuffer::Allocate() {
  const std::size_t stride = static_cast<std::size_t>(size_.width) * kBytesPerPixel;
  const std::size_t buffer_bytes = stride * static_cast<std::size_t>(size_.height);
  mapping_bytes_ = buffer_bytes * buffers_.size();
  const int memory = memfd_create(kMemoryName, MFD_CLOEXEC);
  if (memory < 0 || ftruncate(memory, static_cast<off_t>(mapping_bytes_)) != 0) {
    if (memory >= 0) {
      close(memory);
    }
    // SDL_SetError returns -1, so the comparison makes this return false.
    return SDL_SetError("cannot have %zu bytes of shared memory", mapping_bytes_) == 0;
  }
  mapping_ = mmap(nullptr, mapping_bytes_, PROT_READ | PROT_WRITE, MAP_SHARED, memory, 0);
  if (mapping_ == MAP_FAILED) {
    // MAP_FAILED is not null, and the destructor unmaps whatever is not null.
    mapping_ = nullptr;
    close(memory);
    return SDL_SetError("cannot map %zu bytes of shared memory", mapping_bytes_) == 0;
  }
  wl_shm_pool* pool = wl_shm_create_pool(shm_, memory, static_cast<std::int32_t>(mapping_bytes_));
  close(memory);  // the pool holds its own
  for (std::size_t index = 0; index < buffers_.size(); ++index) {
    SharedBuffer& shared = buffers_[index];
    shared.buffer = wl_shm_pool_create_buffer(
        pool, static_cast<std::int32_t>(index * buffer_bytes), size_.width, size_.height,
        static_cast<std::int32_t>(stride), WL_SHM_FORMAT_XRGB8888);
    shared.pixels = static_cast<std::uint8_t*>(mapping_) + index * buffer_bytes;
    // A new buffer has none of the picture, so its first send copies each row.
    shared.stale = {0, size_.height - 1};
    wl_buffer_add_listener(shared.buffer, &kBufferListener, &shared);
  }
  // The buffers keep the pool's memory alive on the compositor's side after this.
  wl_shm_pool_destroy(pool);
  image_ = SDL_CreateRGBSurfaceWithFormat(0, size_.width, size_.height, kBytesPerPixel * 8,
                                          SDL_PIXELFORMAT_XRGB8888);
  return image_ != nullptr;
}

// The frame callback goes first, since it holds this object's address.
WaylandFramebuffer::~WaylandFramebuffer() {
  FrameDone();
  for (SharedBuffer& shared : buffers_) {
    if (shared.buffer != nullptr) {
      wl_buffer_destroy(shared.buffer);
    }
  }
  if (mapping_ != nullptr) {
    munmap(mapping_, mapping_bytes_);
  }
  SDL_FreeSurface(image_);
}

// Serves both the event and the destructor, hence the null test. Clearing frame_ lets Present()
// send again.
void WaylandFramebuffer::FrameDone() {
  if (frame_ != nullptr) {
    wl_callback_destroy(frame_);
    frame_ = nullptr;
  }
}

// Prefers a free buffer other than the last one sent, falls back to that one, and returns null
// when both are held. With both free and the first sent last, the loop finds the first, then
// replaces it with the second.
SharedBuffer* WaylandFramebuffer::FreeBuffer() {
  SharedBuffer* found = nullptr;
  for (SharedBuffer& shared : buffers_) {
    if (!shared.busy && (found == nullptr || found == last_sent_)) {
      found = &shared;
    }
  }
  return found;
}

void WaylandFramebuffer::Present(RowBand rows) {
  if (image_ == nullptr) {
    return;
  }
  // Recorded before any return below, so rows held back now go with a later call, even one that
  // passes an empty band.
  owed_ = owed_.Joined(rows);
  SharedBuffer* target = FreeBuffer();
  if (owed_.empty() || target == nullptr || frame_ != nullptr) {
    return;
  }
  // The target needs what it missed as well as what is new: stale 5..9 with owed 20..21 copies
  // 5..21.
  const RowBand copied = target->stale.Joined(owed_);
  const std::size_t stride = static_cast<std::size_t>(size_.width) * kBytesPerPixel;
  const auto* source = static_cast<const std::uint8_t*>(image_->pixels);
  // Row by row, because the image's pitch may be wider than the buffer's stride.
  for (int y = copied.first; y <= copied.last; ++y) {
    std::memcpy(target->pixels + static_cast<std::size_t>(y) * stride,
                source + static_cast<std::ptrdiff_t>(y) * image_->pitch, stride);
  }
  // The target now matches the image, while the other buffer has missed the owed rows too. This
  // must come before owed_ is cleared.
  for (SharedBuffer& shared : buffers_) {
    shared.stale = &shared == target ? RowBand{} : shared.stale.Joined(owed_);
  }
  wl_surface_attach(surface_, target->buffer, 0, 0);
  // Damaged whole: some compositors (cage's, drawing without a GPU) repaint
  // only the damage into an output buffer that missed earlier frames' damage.
  wl_surface_damage(surface_, 0, 0, INT32_MAX, INT32_MAX);
  // The next buffer waits for the compositor to have shown this one.
  frame_ = wl_surface_frame(surface_);
  wl_callback_add_listener(frame_, &kFrameListener, this);
  // The frame request above belongs to this commit, so it has to come first.
  wl_surface_commit(surface_);
  // Requests are only queued until flushed, and the caller may not dispatch events for a while.
  wl_display_flush(display_);
  target->busy = true;
  last_sent_ = target;
  owed_ = {};
}

}  // namespace adcrawl::window
