#pragma once

#include <array>
#include <condition_variable>
#include <cstdint>
#include <mutex>
#include <optional>
#include <string>
#include <thread>

#include "hosts/window/presenter.h"
#include "platform/host_interfaces.h"

namespace adcrawl::window {

// Shows the pictures on a thread of its own, so that what presenting costs (a
// large window, a slow server) never holds up the program: it keeps the VGA's
// pace, and a picture not yet shown when the next one comes is skipped.
class PresenterThread {
 public:
  explicit PresenterThread(Presenter& presenter);
  ~PresenterThread();  // after the picture being shown, if any
  PresenterThread(const PresenterThread&) = delete;
  PresenterThread& operator=(const PresenterThread&) = delete;

  // Hands over a copy of the picture, in place of one not yet shown.
  void Post(const platform::Frame& frame);
  // The window has a new size: fit the picture to it before the next one.
  void RequestRelayout();
  // Why the window could not be drawn in any more, once that happened.
  std::optional<std::string> Failure();

 private:
  void Run();

  Presenter& presenter_;
  std::mutex mutex_;
  std::condition_variable wake_;
  std::array<std::uint8_t, platform::kVisibleBytes> pixels_{};
  platform::Palette palette_{};
  std::uint64_t retrace_ = 0;
  std::uint64_t posts_ = 0;
  bool posted_ = false;
  bool relayout_ = false;
  bool stopping_ = false;
  std::optional<std::string> failure_;
  std::thread thread_;  // last: it starts once everything above is ready
};

}  // namespace adcrawl::window
