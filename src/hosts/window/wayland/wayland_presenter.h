#pragma once

#include <array>
#include <cstdint>
#include <optional>

#include "hosts/window/backend.h"
#include "hosts/window/frame_log.h"
#include "hosts/window/picture/picture_layout.h"
#include "hosts/window/presenter.h"
#include "hosts/window/wayland/wayland_backdrop.h"
#include "hosts/window/wayland/wayland_connection.h"
#include "hosts/window/wayland/wayland_framebuffer.h"
#include "hosts/window/wayland/wayland_toplevel.h"

namespace adcrawl::window::wayland {

// The window of adcrawl's own on a Wayland compositor, and the drawing of the
// emulated screen into it, in shared memory. Each picture waits until the
// compositor has shown the one before, and is sent the moment it has (its
// frame event, handled as it comes while the program waits for the next
// retrace), the newest in place of any older: the compositor takes as many
// pictures as its outputs refresh, up to the program's own rate. It is drawn
// in on the thread that handles the connection's events.
class WaylandPresenter final : public Presenter {
 public:
  // Opens the window, in fullscreen if `request` asks; throws std::runtime_error with
  // the reason when it cannot, or cannot draw in it. Logs each picture the
  // compositor has shown in `log`, where there is one.
  WaylandPresenter(WaylandConnection& connection, const WindowRequest& request, FrameLog* log);

  // Throws std::runtime_error once the connection has ended.
  void Show(const platform::Frame& frame, std::uint64_t made) override;
  void Relayout() override;
  void ToggleFullscreen() override;
  void KeepOnScreen() override {}  // the compositor places windows

 private:
  // Takes the size and state the compositor last asked for, and the scale of
  // the outputs the window is on, with the next picture.
  void Configure();
  // Sends the newest picture not yet sent, if the compositor is ready for it.
  void SendNewest();
  void Ready(bool shown);

  WaylandConnection& connection_;
  FrameLog* log_;
  WaylandToplevel toplevel_;
  WaylandBackdrop backdrop_;
  picture::PixelSize floating_;  // the window's size when neither fullscreen nor maximised
  picture::PixelSize size_;      // in the compositor's units, as last configured
  bool fullscreen_ = false;
  std::optional<WaylandFramebuffer> framebuffer_;
  int scale_ = 0;  // that framebuffer_ is drawn at

  struct Picture {
    std::array<std::uint8_t, platform::kVisibleBytes> pixels{};
    platform::Palette palette{};
    std::uint64_t retrace = 0;
    std::uint64_t made = 0;
  };
  Picture newest_;
  bool newest_sent_ = true;
  std::optional<Picture> sent_;  // the last one sent, until the compositor has shown it
};

}  // namespace adcrawl::window::wayland
