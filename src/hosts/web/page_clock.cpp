#include "hosts/web/page_clock.h"

namespace adcrawl::web {

platform::RetraceSample PageRetraceClock::Poll() {
  // Retrace start 0 is at time 0, where the page's time starts too.
  const platform::ClockTime next =
      position_ ? platform::NextRetraceEdge(*position_) : platform::ClockTime{0};
  while (frames_.Now() < next) {
    frames_.Await();
  }
  position_ = next;
  return platform::RetraceAt(next);
}

}  // namespace adcrawl::web
