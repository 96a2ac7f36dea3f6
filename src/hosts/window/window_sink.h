#pragma once

#include <cstdint>
#include <memory>
#include <optional>

#include "hosts/window/frame_log.h"
#include "hosts/window/presenter.h"
#include "hosts/window/presenter_thread.h"
#include "hosts/window/wayland/wayland_connection.h"
#include "hosts/window/wayland/wayland_presenter.h"
#include "hosts/window/window_actions.h"
#include "platform/host_interfaces.h"

namespace adcrawl::window {

// The emulated PC's display: the window opens at the first switch to the
// graphics mode, so a run that fails before it shows none.
class WindowSink final : public platform::DisplaySink, public WindowActions {
 public:
  // Opens the window on `wayland`, where there is a connection, else through
  // SDL's video; draws in `handed_over`, an X window a screensaver gives,
  // where there is one.
  WindowSink(FrameLog* log, bool fullscreen, wayland::WaylandConnection* wayland = nullptr,
             std::optional<unsigned long> handed_over = {})
      : log_(log), fullscreen_(fullscreen), wayland_(wayland), handed_over_(handed_over) {}

  // Throws platform::HostStop, with the reason, once the window is lost.
  void ShowFrame(const platform::Frame& frame) override;
  // Throws platform::HostStop, with the reason, when the window cannot be opened.
  void ModeSet(std::uint8_t mode) override;

  void ToggleFullscreen() override;
  void Relayout() override;
  void KeepOnScreen() override;

 private:
  FrameLog* log_;
  bool fullscreen_;
  wayland::WaylandConnection* wayland_;
  std::optional<unsigned long> handed_over_;
  std::unique_ptr<Presenter> presenter_;
  wayland::WaylandPresenter* wayland_presenter_ = nullptr;  // presenter_, where it is one
  std::optional<PresenterThread> thread_;                   // after presenter_, which it draws with
  std::uint64_t pictures_ = 0;                              // made, where there is no thread
};

}  // namespace adcrawl::window
