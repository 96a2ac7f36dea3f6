/*
 * Shares each task between two queues: workers take from one in any timing, while the caller takes
 * from the other strictly in order. A slot carries the task's outcome, including an exception,
 * from the worker to TakeOldest. One mutex guards the handover.
 */
#include "hosts/export/ordered_work.h"

#include <algorithm>
#include <system_error>
#include <utility>

namespace adcrawl::exporting {
namespace {

constexpr std::size_t kMostThreads = 8;

}  // namespace

std::size_t EncodingThreads() {
  // hardware_concurrency may return 0 when the count is unknown, which the clamp turns into 1.
  return std::clamp<std::size_t>(std::thread::hardware_concurrency(), 1, kMostThreads);
}

OrderedWork::OrderedWork(std::size_t threads) {
  try {
    for (std::size_t n = 0; n < threads; ++n) {
      threads_.emplace_back([this, n] { Work(n); });
    }
  } catch (const std::system_error&) {
    // Short of memory for another thread's stack: the work goes on with the
    // threads there are, or on the caller's.
  }
}

OrderedWork::~OrderedWork() {
  {
    // Tasks not yet started are dropped, while those already running finish before the joins
    // return. Setting the flag under the lock keeps a worker about to wait from missing the
    // wake-up.
    const std::lock_guard lock(mutex_);
    stopping_ = true;
    queue_.clear();
  }
  queued_.notify_all();
  for (std::thread& thread : threads_) {
    thread.join();
  }
}

void OrderedWork::Submit(Task task) {
  auto slot = std::make_shared<Slot>();
  slot->task = std::move(task);
  if (threads_.empty()) {
    try {
      slot->task(0);
    } catch (...) {
      // Kept for TakeOldest, so a failure surfaces at the same call with or without threads.
      slot->error = std::current_exception();
    }
    slot->done = true;
    order_.push_back(std::move(slot));
    return;
  }
  {
    const std::lock_guard lock(mutex_);
    order_.push_back(slot);
    queue_.push_back(std::move(slot));
  }
  queued_.notify_one();
}

void OrderedWork::TakeOldest() {
  std::unique_lock lock(mutex_);
  done_.wait(lock, [this] { return order_.front()->done; });
  const std::shared_ptr<Slot> slot = std::move(order_.front());
  order_.pop_front();
  if (slot->error) {
    std::rethrow_exception(slot->error);
  }
}

void OrderedWork::Work(std::size_t worker) {
  std::unique_lock lock(mutex_);
  while (true) {
    queued_.wait(lock, [this] { return stopping_ || !queue_.empty(); });
    if (stopping_) {
      return;
    }
    const std::shared_ptr<Slot> slot = std::move(queue_.front());
    queue_.pop_front();
    lock.unlock();
    try {
      slot->task(worker);
    } catch (...) {
      // An exception leaving a thread's function would end the program. It is stored before `done`
      // is set, so the caller finds it once the wait ends.
      slot->error = std::current_exception();
    }
    lock.lock();
    slot->done = true;
    done_.notify_one();
  }
}

}  // namespace adcrawl::exporting
