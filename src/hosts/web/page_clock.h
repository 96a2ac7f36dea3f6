#pragma once

#include <optional>

#include "platform/host_interfaces.h"
#include "platform/real_time_clock.h"

namespace adcrawl::web {

// The page's time, which advances only from one animation frame to the next.
class AnimationFrames {
 public:
  virtual ~AnimationFrames() = default;
  // Time the page has been shown, as of the latest animation frame.
  virtual platform::ClockTime Now() = 0;
  // Returns at the next animation frame; the program is suspended meanwhile.
  virtual void Await() = 0;
};

// The retrace bit stepped from edge to edge, as the simulated clock does, but
// never to an edge later than the page's time: there it waits for animation
// frames. Every retrace start therefore comes, none ahead of time, and between
// two animation frames the program draws as many frames as retraces began.
class PageRetraceClock final : public platform::RetraceClock {
 public:
  explicit PageRetraceClock(AnimationFrames& frames) : frames_(frames) {}

  platform::RetraceSample Poll() override;

 private:
  AnimationFrames& frames_;
  std::optional<platform::ClockTime> position_;  // the edge the last poll reported
};

}  // namespace adcrawl::web
