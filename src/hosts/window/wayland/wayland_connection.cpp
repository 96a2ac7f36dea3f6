/*
 * Connects to the compositor, binds the globals it announces and runs the event loop that calls
 * the listeners. Open makes two round trips: the first brings the globals to AddGlobal, the second
 * what the objects bound there say of themselves. After that Pump handles what has come without
 * waiting, and HandleEventsUntil sleeps on the socket up to a given time. Both dispatch what is
 * queued and flush requests before they prepare to read, and the listeners run inside these calls,
 * on the caller's thread.
 */
#include "hosts/window/wayland/wayland_connection.h"

#include <poll.h>
#include <wayland-client.h>

#include <algorithm>
#include <cerrno>
#include <cstdarg>
#include <cstring>
#include <ctime>
#include <thread>

#include "viewporter-client-protocol.h"
#include "xdg-decoration-unstable-v1-client-protocol.h"
#include "xdg-shell-client-protocol.h"

namespace adcrawl::window::wayland {
namespace {

// Surfaces with buffer scales and damage in buffer pixels.
constexpr std::uint32_t kCompositorVersion = 4;
// Outputs with scales.
constexpr std::uint32_t kOutputVersion = 2;

void Global(void* data, wl_registry* registry, std::uint32_t name, const char* interface,
            std::uint32_t version) {
  static_cast<WaylandConnection*>(data)->AddGlobal(registry, name, interface, version);
}
void GlobalRemoved(void* /*data*/, wl_registry* /*registry*/, std::uint32_t /*name*/) {}

constexpr wl_registry_listener kRegistryListener{Global, GlobalRemoved};

// A compositor may take a client that leaves pings unanswered for hung, so the serial goes
// straight back.
void Ping(void* /*data*/, xdg_wm_base* shell, std::uint32_t serial) {
  xdg_wm_base_pong(shell, serial);
}

constexpr xdg_wm_base_listener kShellListener{Ping};

WaylandOutput& OutputOf(void* data) { return *static_cast<WaylandOutput*>(data); }

// Transforms count quarter turns from 0 to 3, plus 4 when flipped, so the lowest bit is set for
// the odd ones alone: 1 and 3 (90 and 270 degrees), 5 and 7 (the same, flipped).
void Geometry(void* data, wl_output* /*output*/, std::int32_t /*x*/, std::int32_t /*y*/,
              std::int32_t /*millimetres_wide*/, std::int32_t /*millimetres_high*/,
              std::int32_t /*subpixel*/, const char* /*make*/, const char* /*model*/,
              std::int32_t transform) {
  // A quarter turn either way (flipped or not) stands the screen on its side.
  OutputOf(data).turned = (transform & WL_OUTPUT_TRANSFORM_90) != 0;
}
void Mode(void* data, wl_output* /*output*/, std::uint32_t flags, std::int32_t width,
          std::int32_t height, std::int32_t /*refresh*/) {
  // An output may tell of modes it is not using; those must not replace the size.
  if ((flags & WL_OUTPUT_MODE_CURRENT) != 0) {
    OutputOf(data).mode = {width, height};
  }
}
void Done(void* /*data*/, wl_output* /*output*/) {}
void Scale(void* data, wl_output* /*output*/, std::int32_t factor) {
  // OutputSize divides by the scale, so it is held at 1 or more.
  OutputOf(data).scale = std::max(1, factor);
}

// The events of later versions than the output's are never sent.
constexpr wl_output_listener kOutputListener{Geometry, Mode, Done, Scale, nullptr, nullptr};

// Binds at the lower of the two versions, since asking for more than is offered is a protocol
// error that ends the connection. Offered 6 and wanted 4 binds 4; offered 3 binds 3.
template <typename Proxy>
Proxy* Bind(wl_registry* registry, std::uint32_t name, const wl_interface& interface,
            std::uint32_t offered, std::uint32_t wanted) {
  return static_cast<Proxy*>(
      wl_registry_bind(registry, name, &interface, std::min(offered, wanted)));
}

// libwayland's own lines (no XDG_RUNTIME_DIR, a protocol error) tell on
// standard error what adcrawl's one line about the display says.
void Unsaid(const char* /*format*/, va_list /*arguments*/) {}

}  // namespace

// When no compositor answers or a round trip fails, `lacking` stays empty; otherwise it gets the
// first missing of the three interfaces that are required. The other globals may be absent.
std::unique_ptr<WaylandConnection> WaylandConnection::Open(std::string& lacking) {
  lacking.clear();
  // Set before connecting, because a failed connect logs too.
  wl_log_set_handler_client(Unsaid);
  wl_display* display = wl_display_connect(nullptr);
  if (display == nullptr) {
    return nullptr;
  }
  // Owned from here on, so an early return disconnects and destroys what was bound. Moving the
  // pointer out leaves the object where it is, so the listeners may keep its address.
  std::unique_ptr<WaylandConnection> connection(new WaylandConnection(display));
  connection->registry_ = wl_display_get_registry(display);
  wl_registry_add_listener(connection->registry_, &kRegistryListener, connection.get());
  // The globals, then what the outputs and the seat tell of themselves.
  for (int round = 0; round < 2; ++round) {
    if (wl_display_roundtrip(display) < 0) {
      return nullptr;
    }
  }
  if (connection->compositor_ == nullptr) {
    lacking = wl_compositor_interface.name;
  } else if (connection->shm_ == nullptr) {
    lacking = wl_shm_interface.name;
  } else if (connection->shell_ == nullptr) {
    lacking = xdg_wm_base_interface.name;
  }
  return lacking.empty() ? std::move(connection) : nullptr;
}

WaylandConnection::~WaylandConnection() {
  // Reset by hand: as a member it would be destroyed after this body, when the display is already
  // disconnected.
  input_.reset();
  for (const std::unique_ptr<WaylandOutput>& output : outputs_) {
    wl_output_destroy(output->output);
  }
  // This and the ones below may be null, where the compositor offers none or Open gave up before
  // they came.
  if (decorations_ != nullptr) {
    zxdg_decoration_manager_v1_destroy(decorations_);
  }
  if (shell_ != nullptr) {
    xdg_wm_base_destroy(shell_);
  }
  if (viewporter_ != nullptr) {
    wp_viewporter_destroy(viewporter_);
  }
  if (subcompositor_ != nullptr) {
    wl_subcompositor_destroy(subcompositor_);
  }
  if (shm_ != nullptr) {
    wl_shm_destroy(shm_);
  }
  if (compositor_ != nullptr) {
    wl_compositor_destroy(compositor_);
  }
  if (registry_ != nullptr) {
    wl_registry_destroy(registry_);
  }
  wl_display_disconnect(display_);
}

// Runs for each global the registry announces, in Open or later, as when a monitor is plugged in.
// Of the globals that are needed once the first is kept, while each output gets an entry of its
// own.
void WaylandConnection::AddGlobal(wl_registry* registry, std::uint32_t name, const char* interface,
                                  std::uint32_t version) {
  const auto is = [interface](const wl_interface& wanted) {
    return std::strcmp(interface, wanted.name) == 0;
  };
  if (is(wl_compositor_interface) && compositor_ == nullptr) {
    compositor_ =
        Bind<wl_compositor>(registry, name, wl_compositor_interface, version, kCompositorVersion);
  } else if (is(wl_shm_interface) && shm_ == nullptr) {
    shm_ = Bind<wl_shm>(registry, name, wl_shm_interface, version, 1);
  } else if (is(wl_subcompositor_interface) && subcompositor_ == nullptr) {
    subcompositor_ = Bind<wl_subcompositor>(registry, name, wl_subcompositor_interface, version, 1);
  } else if (is(wp_viewporter_interface) && viewporter_ == nullptr) {
    viewporter_ = Bind<wp_viewporter>(registry, name, wp_viewporter_interface, version, 1);
  } else if (is(xdg_wm_base_interface) && shell_ == nullptr) {
    shell_ = Bind<xdg_wm_base>(registry, name, xdg_wm_base_interface, version, 1);
    xdg_wm_base_add_listener(shell_, &kShellListener, this);
  } else if (is(zxdg_decoration_manager_v1_interface) && decorations_ == nullptr) {
    decorations_ = Bind<zxdg_decoration_manager_v1>(
        registry, name, zxdg_decoration_manager_v1_interface, version, 1);
  } else if (is(wl_output_interface)) {
    // Held by pointer because the listener keeps its address, which must not change when the
    // vector grows.
    auto output = std::make_unique<WaylandOutput>();
    output->output = Bind<wl_output>(registry, name, wl_output_interface, version, kOutputVersion);
    wl_output_add_listener(output->output, &kOutputListener, output.get());
    outputs_.push_back(std::move(output));
  } else if (is(wl_seat_interface)) {
    input_->BindSeat(registry, name, version);
  }
}

picture::PixelSize WaylandConnection::OutputSize() const {
  if (outputs_.empty()) {
    return {};
  }
  const WaylandOutput& first = *outputs_.front();
  // The mode is the monitor's own, across its rows as it scans them.
  const picture::PixelSize across{first.mode.width / first.scale, first.mode.height / first.scale};
  // A mode of 3840 x 2160 at scale 2 is 1920 x 1080 units across, and 1080 x 1920 when turned.
  return first.turned ? picture::PixelSize{across.height, across.width} : across;
}

// An output that is not in the list counts as one pixel to a unit.
int WaylandConnection::ScaleOf(const wl_output* output) const {
  for (const std::unique_ptr<WaylandOutput>& known : outputs_) {
    if (known->output == output) {
      return known->scale;
    }
  }
  return 1;
}

int WaylandConnection::FirstScale() const { return outputs_.empty() ? 1 : outputs_.front()->scale; }

bool WaylandConnection::Pump() {
  if (wl_display_dispatch_pending(display_) < 0) {
    return false;
  }
  wl_display_flush(display_);
  // Anything but 0 means events are queued already; the dispatch below handles them without a
  // read.
  if (wl_display_prepare_read(display_) == 0) {
    pollfd readable{wl_display_get_fd(display_), POLLIN, 0};
    // The zero timeout only looks. A prepared read has to be either carried out or cancelled, or
    // other threads reading the display would wait for it.
    if (poll(&readable, 1, 0) > 0) {
      wl_display_read_events(display_);
    } else {
      wl_display_cancel_read(display_);
    }
  }
  // A failed read above leaves its error on the display, where Lost finds it.
  return wl_display_dispatch_pending(display_) >= 0 && !Lost();
}

void WaylandConnection::HandleEventsUntil(std::chrono::nanoseconds until) {
  using std::chrono::steady_clock;
  for (;;) {
    if (wl_display_dispatch_pending(display_) < 0) {
      break;
    }
    // Requests made by the listeners just run go out before the wait; otherwise the compositor
    // would not see them until a later flush.
    wl_display_flush(display_);
    const std::chrono::nanoseconds left = until - steady_clock::now().time_since_epoch();
    // Tested after the dispatch, so queued events are handled even when the time has already
    // passed.
    if (left.count() <= 0) {
      return;
    }
    if (wl_display_prepare_read(display_) != 0) {
      continue;  // events came in meanwhile
    }
    pollfd readable{wl_display_get_fd(display_), POLLIN, 0};
    const auto seconds = std::chrono::duration_cast<std::chrono::seconds>(left);
    // ppoll takes nanoseconds, where poll would round to milliseconds: 1.5 seconds left becomes 1
    // second and 500,000,000 nanoseconds.
    const timespec timeout{static_cast<std::time_t>(seconds.count()),
                           static_cast<long>((left - seconds).count())};
    const int ready = ppoll(&readable, 1, &timeout, nullptr);
    if (ready > 0 && (readable.revents & POLLIN) != 0) {
      if (wl_display_read_events(display_) < 0) {
        break;
      }
    } else {
      // After a timeout or a signal the loop goes round again and works out the time left anew.
      wl_display_cancel_read(display_);
      if (ready > 0 || (ready < 0 && errno != EINTR)) {
        break;  // hung up, or cannot wait on it: the key check finds out which
      }
    }
  }
  // Reached only by a break, when the connection is of no more use: the caller still gets its full
  // wait, so its pace holds instead of spinning.
  std::this_thread::sleep_until(steady_clock::time_point(until));
}

bool WaylandConnection::Lost() const { return wl_display_get_error(display_) != 0; }

}  // namespace adcrawl::window::wayland
