#pragma once

#include <chrono>
#include <memory>
#include <optional>

#include "hosts/window/frame_log.h"
#include "hosts/window/presenter.h"
#include "hosts/window/window_actions.h"
#include "platform/key_queue.h"

namespace adcrawl::window {

// What adcrawl's options ask of the window, on whichever display.
struct WindowRequest {
  bool fullscreen = false;
  // An X window a screensaver hands over to draw in, where there is one.
  std::optional<unsigned long> handed_over;
};

// The display the window is on, chosen once at start: it opens the window,
// and hands what happens on the display to the host while the program waits
// for the next retrace.
class Backend {
 public:
  virtual ~Backend() = default;

  // Opens the window as the backend was asked at start; throws
  // std::runtime_error with the reason when it cannot, or cannot draw in it.
  // Each picture shown is recorded in `log`, where there is one.
  virtual std::unique_ptr<Presenter> OpenWindow(FrameLog* log) = 0;
  // Whether the window takes its pictures on a thread of their own.
  virtual bool ShowsOnAnyThread() const = 0;
  // Handles the display's events until `deadline` on the steady clock, and at
  // least once: keys go into `keys` as set-1 scan codes, a request to close the
  // window as kCloseRequestCode, and what else the events ask to `window`.
  // Throws std::runtime_error with the reason once the display is lost.
  virtual void PumpUntil(std::chrono::nanoseconds deadline, platform::KeyQueue& keys,
                         WindowActions& window) = 0;
};

}  // namespace adcrawl::window
