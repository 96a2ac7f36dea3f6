#include "hosts/window/window_sink.h"

#include <cstring>
#include <stdexcept>
#include <utility>

#include "hosts/window/stop_signals.h"
#include "hosts/window/wayland/wayland_presenter.h"
#include "hosts/window/x11/window_presenter.h"
#include "platform/vga.h"

namespace adcrawl::window {

void WindowSink::ShowFrame(const platform::Frame& frame) {
  if (!presenter_) {
    return;
  }
  NoteProgress();
  if (thread_) {
    if (const std::optional<std::string> failure = thread_->Failure()) {
      throw platform::HostStop{*failure};
    }
    thread_->Post(frame);
    return;
  }
  ++pictures_;
  try {
    if (wayland_presenter_ != nullptr) {
      wayland_presenter_->Post(frame, pictures_);  // which logs what the compositor shows
      return;
    }
    presenter_->Show(frame.pixels, *frame.palette);
  } catch (const std::runtime_error& error) {
    throw platform::HostStop{error.what()};
  }
  if (log_ != nullptr) {
    log_->Record(frame.retrace, pictures_);
  }
}

void WindowSink::ModeSet(std::uint8_t mode) {
  if (mode != platform::kModeGraphics320x200 || presenter_) {
    return;
  }
  NoteProgress();
  try {
    if (wayland_ != nullptr) {
      auto presenter = std::make_unique<wayland::WaylandPresenter>(*wayland_, fullscreen_, log_);
      wayland_presenter_ = presenter.get();
      presenter_ = std::move(presenter);
    } else {
      presenter_ = std::make_unique<x11::WindowPresenter>(fullscreen_, handed_over_);
    }
  } catch (const std::runtime_error& error) {
    throw platform::HostStop{error.what()};
  }
  // Xlib takes calls from several threads; the Wayland window is drawn in
  // where its events come, on this thread.
  if (wayland_ == nullptr && std::strcmp(SDL_GetCurrentVideoDriver(), "x11") == 0) {
    thread_.emplace(*presenter_, log_);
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
