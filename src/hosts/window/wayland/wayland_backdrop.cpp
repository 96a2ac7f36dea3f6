#include "hosts/window/wayland/wayland_backdrop.h"

#include <sys/mman.h>
#include <unistd.h>
#include <wayland-client.h>

#include <array>
#include <climits>
#include <cstdint>

#include "hosts/window/wayland/wayland_connection.h"
#include "hosts/window/wayland/wayland_toplevel.h"
#include "viewporter-client-protocol.h"

namespace adcrawl::window::wayland {
namespace {

constexpr std::uint32_t kOpaqueBlack = 0xFF000000;  // XRGB8888, its unused byte set
constexpr char kMemoryName[] = "adcrawl-black";
// The middle pixel of three by three is stretched: a compositor that blends
// as it stretches finds black around it too, not the nothing beyond a buffer's
// edge that would grey the bars' edges.
constexpr int kBlackSide = 3;

wl_buffer* BlackPixels(wl_shm* shm) {
  const int memory = memfd_create(kMemoryName, MFD_CLOEXEC);
  if (memory < 0) {
    return nullptr;
  }
  std::array<std::uint32_t, kBlackSide * kBlackSide> pixels{};
  pixels.fill(kOpaqueBlack);
  const auto bytes = static_cast<ssize_t>(sizeof pixels);
  wl_buffer* buffer = nullptr;
  if (write(memory, pixels.data(), sizeof pixels) == bytes) {
    wl_shm_pool* pool = wl_shm_create_pool(shm, memory, static_cast<std::int32_t>(bytes));
    buffer = wl_shm_pool_create_buffer(pool, 0, kBlackSide, kBlackSide,
                                       kBlackSide * static_cast<std::int32_t>(sizeof kOpaqueBlack),
                                       WL_SHM_FORMAT_XRGB8888);
    wl_shm_pool_destroy(pool);
  }
  close(memory);
  return buffer;
}

}  // namespace

WaylandBackdrop::WaylandBackdrop(const WaylandConnection& connection, WaylandToplevel& window)
    : window_(window) {
  if (connection.Subsurfaces() == nullptr || connection.Viewports() == nullptr) {
    return;
  }
  black_ = BlackPixels(connection.SharedMemory());
  if (black_ == nullptr) {
    return;
  }
  for (Bar& bar : bars_) {
    bar.surface = wl_compositor_create_surface(connection.Compositor());
    bar.subsurface =
        wl_subcompositor_get_subsurface(connection.Subsurfaces(), bar.surface, window.Surface());
    wl_subsurface_place_below(bar.subsurface, window.Surface());
    bar.viewport = wp_viewporter_get_viewport(connection.Viewports(), bar.surface);
    const wl_fixed_t middle = wl_fixed_from_int(1);
    const wl_fixed_t one = wl_fixed_from_int(1);
    wp_viewport_set_source(bar.viewport, middle, middle, one, one);
  }
}

WaylandBackdrop::~WaylandBackdrop() {
  for (Bar& bar : bars_) {
    if (bar.surface != nullptr) {
      wp_viewport_destroy(bar.viewport);
      wl_subsurface_destroy(bar.subsurface);
      wl_surface_destroy(bar.surface);
    }
  }
  if (black_ != nullptr) {
    wl_buffer_destroy(black_);
  }
}

void WaylandBackdrop::Cover(picture::PixelSize size, const picture::PixelRect& picture) {
  // The window's corner, from its surface's.
  const int left = -picture.x;
  const int top = -picture.y;
  window_.SetGeometry({left, top, size.width, size.height});
  // Each bar reaches one unit under the picture, which lies above it, so that
  // no compositor's rounding leaves a gap between them (sway's did).
  if (picture.x > 0) {
    Place(bars_[0], {left, top, picture.x + 1, size.height});
    Place(bars_[1],
          {picture.width - 1, top, size.width - picture.x - picture.width + 1, size.height});
  } else {
    Place(bars_[0], {left, top, size.width, picture.y + 1});
    Place(bars_[1],
          {left, picture.height - 1, size.width, size.height - picture.y - picture.height + 1});
  }
}

void WaylandBackdrop::Uncover(picture::PixelSize size) {
  window_.SetGeometry({0, 0, size.width, size.height});
  for (const Bar& bar : bars_) {
    Place(bar, {});
  }
}

void WaylandBackdrop::Place(const Bar& bar, const picture::PixelRect& area) {
  if (bar.surface == nullptr) {
    return;
  }
  if (area.width <= 0 || area.height <= 0) {
    wl_surface_attach(bar.surface, nullptr, 0, 0);
  } else {
    wl_subsurface_set_position(bar.subsurface, area.x, area.y);
    wp_viewport_set_destination(bar.viewport, area.width, area.height);
    wl_surface_attach(bar.surface, black_, 0, 0);
    wl_surface_damage(bar.surface, 0, 0, INT32_MAX, INT32_MAX);
  }
  // Shown with the window's next commit, as a bar's place and size are.
  wl_surface_commit(bar.surface);
}

}  // namespace adcrawl::window::wayland
