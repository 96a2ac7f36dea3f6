#pragma once

#include <optional>

#include "hosts/window/picture_drawer.h"
#include "hosts/window/picture_layout.h"
#include "hosts/window/presenter.h"
#include "hosts/window/wayland_connection.h"
#include "hosts/window/wayland_framebuffer.h"
#include "hosts/window/wayland_toplevel.h"

namespace adcrawl::window {

// The window of adcrawl's own on a Wayland compositor, and the drawing of the
// emulated screen into it, in shared memory. It is drawn in on the thread
// that handles the connection's events.
class WaylandPresenter final : public Presenter {
 public:
  // Opens the window, in fullscreen if asked; throws std::runtime_error with
  // the reason when it cannot, or cannot draw in it.
  WaylandPresenter(WaylandConnection& connection, bool fullscreen);

  // Throws std::runtime_error once the connection has ended.
  void Show(platform::ScreenPixels pixels, const platform::Palette& palette) override;
  void Relayout() override;
  void ToggleFullscreen() override;
  void KeepOnScreen() override {}  // the compositor places windows

 private:
  // Takes the size and state the compositor last asked for, with the next picture.
  void Configure();

  WaylandConnection& connection_;
  WaylandToplevel toplevel_;
  PixelSize floating_;  // the window's size when neither fullscreen nor maximised
  bool fullscreen_ = false;
  std::optional<WaylandFramebuffer> framebuffer_;
  PictureDrawer drawer_;
};

}  // namespace adcrawl::window
