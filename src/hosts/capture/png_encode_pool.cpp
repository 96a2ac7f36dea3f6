/*
 * Write queues copies of frames, and each worker takes one at a time and encodes it with its own
 * encoder, outside the lock. One mutex guards jobs_, busy_, error_ and stopping_, and one
 * condition variable announces every change to them, so all waiters are woken and recheck. The
 * first error stays set: it empties the queue and is thrown by each later Write or Wait.
 */
#include "hosts/capture/png_encode_pool.h"

#include <algorithm>
#include <system_error>
#include <utility>

#include "hosts/capture/png_writers.h"

namespace adcrawl::capture {
namespace {

constexpr unsigned kMostThreads = 8;
// Frames queued per thread: enough to keep each busy, few enough to bound memory.
constexpr std::size_t kQueuedPerThread = 2;

}  // namespace

PngEncodePool::PngEncodePool(Enlargement enlargement) {
  const unsigned threads = std::clamp(std::thread::hardware_concurrency(), 1U, kMostThreads);
  for (unsigned n = 0; n < threads; ++n) {
    // All encoders exist before the first thread starts: the threads hold references to elements
    // of this vector, which growth would move.
    encoders_.push_back(std::make_unique<FramePngEncoder>(enlargement));
  }
  try {
    for (const std::unique_ptr<FramePngEncoder>& encoder : encoders_) {
      threads_.emplace_back([this, &encoder] { Work(*encoder); });
    }
  } catch (const std::system_error&) {
    // Short of memory for another thread's stack: as many as there could be.
    if (threads_.empty()) {
      throw;
    }
  }
}

PngEncodePool::~PngEncodePool() {
  {
    const std::lock_guard lock(mutex_);
    // Queued frames are dropped, but a frame being encoded is finished before join returns.
    stopping_ = true;
    jobs_.clear();
  }
  changed_.notify_all();
  for (std::thread& thread : threads_) {
    thread.join();
  }
}

void PngEncodePool::Write(std::unique_ptr<OutputFile> file, platform::ScreenPixels pixels,
                          const platform::Palette& palette) {
  auto job = std::make_unique<Job>();
  job->file = std::move(file);
  std::copy(pixels.begin(), pixels.end(), job->pixels.begin());
  job->palette = palette;
  std::unique_lock lock(mutex_);
  // Eight threads allow 16 queued frames, besides those being encoded. An error also ends the
  // wait.
  changed_.wait(lock,
                [this] { return error_ || jobs_.size() < threads_.size() * kQueuedPerThread; });
  ThrowAnyError();
  jobs_.push_back(std::move(job));
  lock.unlock();
  changed_.notify_all();
}

void PngEncodePool::Wait() {
  std::unique_lock lock(mutex_);
  // An empty queue is not enough, as a frame taken from it may still be in the making.
  changed_.wait(lock, [this] { return error_ || (jobs_.empty() && busy_ == 0); });
  ThrowAnyError();
}

void PngEncodePool::ThrowAnyError() {
  if (error_) {
    std::rethrow_exception(error_);
  }
}

void PngEncodePool::Work(FramePngEncoder& encoder) {
  std::unique_lock lock(mutex_);
  while (true) {
    changed_.wait(lock, [this] { return stopping_ || !jobs_.empty(); });
    if (stopping_) {
      return;
    }
    std::unique_ptr<Job> job = std::move(jobs_.front());
    jobs_.pop_front();
    // Counted under the same lock as the removal, so Wait cannot see the frame as neither queued
    // nor busy.
    ++busy_;
    lock.unlock();
    std::exception_ptr error;
    try {
      encoder.Write(*job->file, platform::ScreenPixels(job->pixels), job->palette);
    } catch (...) {
      error = std::current_exception();
    }
    // Destroys the output before busy_ drops, so its file is closed by the time Wait returns, and
    // does so without holding the lock.
    job.reset();
    lock.lock();
    --busy_;
    if (error && !error_) {
      error_ = error;
    }
    if (error_) {
      // The run has failed: the frames still queued are not wanted.
      jobs_.clear();
    }
    changed_.notify_all();
  }
}

}  // namespace adcrawl::capture
