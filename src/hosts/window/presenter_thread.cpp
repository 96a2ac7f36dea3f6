/*
 * Hands pictures to a worker thread through one slot guarded by a mutex. Post and RequestRelayout
 * fill the slot or set a flag, then wake the worker; Run takes both out under the lock and calls
 * the presenter after releasing it, so posting does not wait for drawing. A runtime_error from the
 * presenter ends the worker and leaves its text for Failure.
 */
#include "hosts/window/presenter_thread.h"

#include <algorithm>
#include <stdexcept>

namespace adcrawl::window {

PresenterThread::PresenterThread(Presenter& presenter)
    : presenter_(presenter), thread_([this] { Run(); }) {}

PresenterThread::~PresenterThread() {
  {
    const std::lock_guard<std::mutex> lock(mutex_);
    stopping_ = true;
  }
  wake_.notify_one();
  thread_.join();
}

void PresenterThread::Post(const platform::Frame& frame) {
  {
    const std::lock_guard<std::mutex> lock(mutex_);
    std::copy(frame.pixels.begin(), frame.pixels.end(), pixels_.begin());
    palette_ = *frame.palette;
    retrace_ = frame.retrace;
    // Counts replaced pictures too, so the number Show gets can jump.
    ++posts_;
    posted_ = true;
  }
  wake_.notify_one();
}

void PresenterThread::RequestRelayout() {
  {
    const std::lock_guard<std::mutex> lock(mutex_);
    relayout_ = true;
  }
  wake_.notify_one();
}

std::optional<std::string> PresenterThread::Failure() {
  const std::lock_guard<std::mutex> lock(mutex_);
  return failure_;
}

void PresenterThread::Run() {
  std::array<std::uint8_t, platform::kVisibleBytes> pixels{};
  platform::Palette palette{};
  for (;;) {
    std::uint64_t retrace = 0;
    std::uint64_t posts = 0;
    bool relayout = false;
    {
      std::unique_lock<std::mutex> lock(mutex_);
      wake_.wait(lock, [this] { return posted_ || relayout_ || stopping_; });
      // Tested before the slot, so a picture still waiting at shutdown is dropped.
      if (stopping_) {
        return;
      }
      if (posted_) {
        pixels = pixels_;
        palette = palette_;
        retrace = retrace_;
        posts = posts_;
        posted_ = false;
      }
      relayout = relayout_;
      relayout_ = false;
    }
    try {
      if (relayout) {
        presenter_.Relayout();
      }
      // Still 0 when the wake was for a relayout alone, and then there is no new picture to show.
      if (retrace != 0) {
        presenter_.Show({pixels, &palette, retrace}, posts);
      }
    } catch (const std::runtime_error& error) {
      const std::lock_guard<std::mutex> lock(mutex_);
      failure_ = error.what();
      return;
    }
  }
}

}  // namespace adcrawl::window
