#pragma once

#include "platform/host_interfaces.h"

namespace adcrawl::platform {

// A retrace clock without real time: every poll jumps to the next edge, so a
// program that waits for the retrace never waits. It starts inside a retrace.
class SimulatedRetraceClock final : public RetraceClock {
 public:
  RetraceSample Poll() override {
    const RetraceSample now{in_retrace_, retraces_begun_};
    in_retrace_ = !in_retrace_;
    if (in_retrace_) {
      ++retraces_begun_;
    }
    return now;
  }

 private:
  bool in_retrace_ = true;
  std::uint64_t retraces_begun_ = 0;
};

}  // namespace adcrawl::platform
