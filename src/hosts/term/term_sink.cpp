#include "hosts/term/term_sink.h"

#include <algorithm>
#include <chrono>
#include <exception>

#include "hosts/term/term_signals.h"

namespace adcrawl::term {
namespace {

constexpr auto kSignalCheck = std::chrono::milliseconds(20);
// How long a stop waits for the picture being sent before it cuts it short.
constexpr auto kFinishDeadline = std::chrono::seconds(1);

std::int64_t SteadyNow() {
  return std::chrono::duration_cast<std::chrono::nanoseconds>(
             std::chrono::steady_clock::now().time_since_epoch())
      .count();
}

}  // namespace

TermSink::TermSink(TerminalLink& link, TerminalModes& modes, OutputMode mode, TerminalSize size)
    : link_(link), modes_(modes), mode_(mode), size_(size), thread_([this] { Run(); }) {}

TermSink::~TermSink() { Stop(); }

void TermSink::ShowFrame(const platform::Frame& frame) {
  {
    const std::lock_guard lock(mutex_);
    if (failure_) {
      throw platform::HostStop{*failure_};
    }
    std::copy(frame.pixels.begin(), frame.pixels.end(), pixels_.begin());
    palette_ = *frame.palette;
    posted_ = true;
    ++counts_.retraces;
  }
  wake_.notify_one();
}

bool TermSink::Stop() {
  {
    const std::lock_guard lock(mutex_);
    if (!stopping_) {
      stopping_ = true;
      deadline_.store(SteadyNow() + std::chrono::nanoseconds(kFinishDeadline).count());
    }
  }
  wake_.notify_one();
  if (thread_.joinable()) {
    thread_.join();
  }
  return cut_short_;
}

TermCounts TermSink::Counts() {
  const std::lock_guard lock(mutex_);
  return counts_;
}

void TermSink::Send(const std::string& bytes) {
  // A stop asked for does not wait for a slow link: the picture is cut short,
  // and painted whole once the crawl goes on.
  const bool all =
      link_.Write(bytes, [this] { return SteadyNow() > deadline_.load() || SuspendRequested(); });
  cut_short_ = cut_short_ || (!all && !link_.HungUp());
  const std::lock_guard lock(mutex_);
  counts_.bytes += bytes.size();
}

void TermSink::Relayout(const TerminalSize& size) {
  size_ = Bounded(size);
  painter_ = MakePainter(mode_, size_);
  out_.clear();
  painter_->Clear(out_);
  Send(out_);
}

void TermSink::FollowSignals() {
  if (TakeSuspendRequest()) {
    modes_.Leave(cut_short_);
    cut_short_ = false;
    StopAsAsked();
    modes_.Enter();
    Relayout(link_.KernelSize().value_or(size_));
  }
  if (TakeContinued()) {
    // Stopped by another signal, which could not be caught: the shell may have
    // set the terminal its way meanwhile.
    modes_.Leave();
    modes_.Enter();
    Relayout(link_.KernelSize().value_or(size_));
  }
  if (TakeResized()) {
    TerminalSize size = link_.KernelSize().value_or(size_);
    if (!size.KnowsPixels() && size_.KnowsPixels()) {
      // The cells keep their size in pixels when only the window changes.
      size.width_pixels = size.columns * (size_.width_pixels / size_.columns);
      size.height_pixels = size.rows * (size_.height_pixels / size_.rows);
    }
    if (size != size_) {
      Relayout(size);
    }
  }
}

void TermSink::Run() {
  try {
    Paint();
  } catch (const std::exception& error) {
    // Out of memory, zlib refusing: the program ends with the reason.
    const std::lock_guard lock(mutex_);
    failure_ = error.what();
  }
}

void TermSink::Paint() {
  Relayout(size_);
  for (;;) {
    {
      std::unique_lock lock(mutex_);
      wake_.wait_for(lock, kSignalCheck, [this] { return posted_ || stopping_; });
      if (stopping_ || link_.HungUp()) {
        return;
      }
      if (posted_) {
        ToRgb(pixels_, palette_, screen_);
        posted_ = false;
        ++counts_.pictures;
      }
    }
    FollowSignals();
    out_.clear();
    painter_->Paint(screen_, out_);
    if (!out_.empty()) {
      Send(out_);
    }
  }
}

}  // namespace adcrawl::term
