#pragma once

#include <condition_variable>
#include <cstddef>
#include <deque>
#include <exception>
#include <functional>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

namespace adcrawl::exporting {

// Tasks run on a few threads, and taken back done in the order they were
// given, so that their results can be put together as if made one by one.
// Each task is told which worker runs it (0 to workers() - 1), for state of
// that worker's own. Without threads, a task runs at once, in Submit.
class OrderedWork {
 public:
  using Task = std::function<void(std::size_t worker)>;

  explicit OrderedWork(std::size_t threads);
  ~OrderedWork();
  OrderedWork(const OrderedWork&) = delete;
  OrderedWork& operator=(const OrderedWork&) = delete;

  std::size_t workers() const { return threads_.empty() ? 1 : threads_.size(); }
  // Tasks given and not yet taken back.
  std::size_t pending() const { return order_.size(); }

  void Submit(Task task);
  // Waits until the oldest task given is done and takes it back, throwing
  // what it threw. Only with pending() > 0.
  void TakeOldest();

 private:
  struct Slot {
    Task task;
    bool done = false;
    std::exception_ptr error;
  };

  void Work(std::size_t worker);

  std::mutex mutex_;
  std::condition_variable queued_;           // for the workers, one woken a task
  std::condition_variable done_;             // for the caller
  std::deque<std::shared_ptr<Slot>> order_;  // given and not taken back
  std::deque<std::shared_ptr<Slot>> queue_;  // not started
  bool stopping_ = false;
  std::vector<std::thread> threads_;
};

// How many threads an encoder should use: a few, as the machine has cores.
std::size_t EncodingThreads();

}  // namespace adcrawl::exporting
