#pragma once

#include <cstdint>
#include <optional>

#include "hosts/window/frame_log.h"
#include "hosts/window/presenter_thread.h"
#include "hosts/window/window_actions.h"
#include "hosts/window/window_presenter.h"
#include "platform/host_interfaces.h"

namespace adcrawl::window {

// The emulated PC's display: the window opens at the first switch to the
// graphics mode, so a run that fails before it shows none.
class WindowSink final : public platform::DisplaySink, public WindowActions {
 public:
  // Draws in `handed_over`, an X window a screensaver gives, where there is one.
  WindowSink(FrameLog* log, bool fullscreen, std::optional<unsigned long> handed_over = {})
      : log_(log), fullscreen_(fullscreen), handed_over_(handed_over) {}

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
  std::optional<unsigned long> handed_over_;
  std::optional<WindowPresenter> presenter_;
  std::optional<PresenterThread> thread_;
  std::uint64_t pictures_ =
      0;  // shown here, without a thread  // after presenter_, which it draws with
};

}  // namespace adcrawl::window
