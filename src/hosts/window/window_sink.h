#pragma once

#include <cstdint>
#include <memory>
#include <optional>

#include "hosts/window/backend.h"
#include "hosts/window/frame_log.h"
#include "hosts/window/presenter.h"
#include "hosts/window/presenter_thread.h"
#include "hosts/window/window_actions.h"
#include "platform/host_interfaces.h"

namespace adcrawl::window {

// The emulated PC's display: the window opens at the first switch to the
// graphics mode, so a run that fails before it shows none.
class WindowSink final : public platform::DisplaySink, public WindowActions {
 public:
  // Opens the window through `backend`.
  WindowSink(Backend& backend, FrameLog* log) : backend_(backend), log_(log) {}

  // Throws platform::HostStop, with the reason, once the window is lost.
  void ShowFrame(const platform::Frame& frame) override;
  // Throws platform::HostStop, with the reason, when the window cannot be opened.
  void ModeSet(std::uint8_t mode) override;

  void ToggleFullscreen() override;
  void Relayout() override;
  void KeepOnScreen() override;

 private:
  Backend& backend_;
  FrameLog* log_;
  std::unique_ptr<Presenter> presenter_;
  std::optional<PresenterThread> thread_;  // after presenter_, which it draws with
  std::uint64_t pictures_ = 0;             // made, where there is no thread
};

}  // namespace adcrawl::window
