#include "hosts/window/window_sink.h"

#include <stdexcept>

#include "hosts/window/stop_signals.h"
#include "platform/vga.h"

namespace adcrawl::window {

void WindowSink::ShowFrame(const platform::Frame& frame) {
  if (!presenter_) {
    return;
  }
  NoteProgress();
  try {
    presenter_->Show(frame.pixels, *frame.palette);
  } catch (const std::runtime_error& error) {
    throw platform::HostStop{error.what()};
  }
  if (log_ != nullptr) {
    log_->Record(frame.retrace);
  }
}

void WindowSink::ModeSet(std::uint8_t mode) {
  if (mode != platform::kModeGraphics320x200 || presenter_) {
    return;
  }
  NoteProgress();
  try {
    presenter_.emplace(fullscreen_, handed_over_);
  } catch (const std::runtime_error& error) {
    throw platform::HostStop{error.what()};
  }
  NoteProgress();
}

void WindowSink::ToggleFullscreen() {
  if (presenter_) {
    presenter_->ToggleFullscreen();
  }
}

void WindowSink::KeepOnScreen() {
  if (presenter_) {
    presenter_->KeepOnScreen();
  }
}

void WindowSink::Relayout() {
  if (presenter_) {
    presenter_->Relayout();
  }
}

}  // namespace adcrawl::window
