/*
 * Passes frames and window actions to a presenter that does not exist until the first switch to
 * 320x200 graphics. If the backend can show on any thread, frames and relayouts go through a
 * presenter thread; otherwise they are drawn within the call. A std::runtime_error from opening or
 * showing leaves as platform::HostStop.
 */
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
  if (thread_) {
    // A failure on the drawing thread is raised here, at the next frame, before anything more is
    // posted.
    if (const std::optional<std::string> failure = thread_->Failure()) {
      throw platform::HostStop{*failure};
    }
    thread_->Post(frame);
    return;
  }
  try {
    presenter_->Show(frame, ++pictures_);
  } catch (const std::runtime_error& error) {
    throw platform::HostStop{error.what()};
  }
}

void WindowSink::ModeSet(std::uint8_t mode) {
  if (mode != platform::kModeGraphics320x200 || presenter_) {
    return;
  }
  NoteProgress();
  try {
    presenter_ = backend_.OpenWindow(log_);
  } catch (const std::runtime_error& error) {
    throw platform::HostStop{error.what()};
  }
  if (backend_.ShowsOnAnyThread()) {
    thread_.emplace(*presenter_);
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
  if (thread_) {
    thread_->RequestRelayout();
  } else if (presenter_) {
    presenter_->Relayout();
  }
}

}  // namespace adcrawl::window
