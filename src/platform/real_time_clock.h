#pragma once

#include <chrono>
#include <cstdint>
#include <optional>

#include "platform/host_interfaces.h"

namespace adcrawl::platform {

// A standard VGA refreshes the 320 x 200 mode 70.086 times a second; two of
// each frame's 449 scan lines lie in the vertical retrace.
inline constexpr std::uint64_t kRetracesPerKilosecond = 70086;
inline constexpr std::chrono::nanoseconds kRetraceLength{63'556};

// Time since the clock started. Retrace start 0 is at time 0.
using ClockTime = std::chrono::nanoseconds;

// How many retraces have begun after start 0 by `time`.
std::uint64_t RetracesBegunBy(ClockTime time);
// When retrace start `retrace` comes.
ClockTime RetraceStart(std::uint64_t retrace);
// The retrace bit and the count of starts at `time`.
RetraceSample RetraceAt(ClockTime time);
// The first moment after `time` at which the retrace bit changes.
ClockTime NextRetraceEdge(ClockTime time);

// The wall clock the retrace clock reads and sleeps on; tests substitute their own.
class WallTime {
 public:
  virtual ~WallTime() = default;
  virtual std::chrono::nanoseconds Now() = 0;
  virtual void SleepUntil(std::chrono::nanoseconds when) = 0;
};

// The process's monotonic clock.
WallTime& SteadyWallTime();

// The retrace bit in real time from the clock's construction on. A poll that
// would report the same level as the poll before it sleeps until the level
// changes: only a program waiting for that change polls twice alike, and
// sleeping instead of letting it spin costs it nothing but CPU time.
class RealTimeRetraceClock final : public RetraceClock {
 public:
  explicit RealTimeRetraceClock(WallTime& wall_time = SteadyWallTime());

  RetraceSample Poll() override;

 private:
  WallTime& wall_time_;
  std::chrono::nanoseconds start_;
  std::optional<bool> last_level_;
};

}  // namespace adcrawl::platform
