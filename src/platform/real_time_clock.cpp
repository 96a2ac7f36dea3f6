#include "platform/real_time_clock.h"

#include <thread>

namespace adcrawl::platform {
namespace {

// Whole seconds and the rest are scaled apart, so the products stay far inside
// 64 bits however long the screen runs.
constexpr std::uint64_t kNanosecondsPerSecond = 1'000'000'000;
constexpr std::uint64_t kMilliretracesPerRetrace = 1000;
constexpr std::uint64_t kNanosecondsPerKilosecond = 1'000'000'000'000;

class SteadyClock final : public WallTime {
 public:
  std::chrono::nanoseconds Now() override {
    return std::chrono::steady_clock::now().time_since_epoch();
  }
  void SleepUntil(std::chrono::nanoseconds when) override {
    std::this_thread::sleep_until(std::chrono::steady_clock::time_point(when));
  }
};

}  // namespace

std::uint64_t RetracesBegunBy(ClockTime time) {
  const auto nanoseconds = static_cast<std::uint64_t>(time.count());
  const std::uint64_t seconds = nanoseconds / kNanosecondsPerSecond;
  const std::uint64_t rest = nanoseconds % kNanosecondsPerSecond;
  const std::uint64_t milliretraces =
      seconds * kRetracesPerKilosecond + rest * kRetracesPerKilosecond / kNanosecondsPerSecond;
  return milliretraces / kMilliretracesPerRetrace;
}

ClockTime RetraceStart(std::uint64_t retrace) {
  // Every kRetracesPerKilosecond retraces take exactly 1000 s.
  const std::uint64_t kiloseconds = retrace / kRetracesPerKilosecond;
  const std::uint64_t rest = retrace % kRetracesPerKilosecond;
  const std::uint64_t rest_nanoseconds =
      (rest * kNanosecondsPerKilosecond + kRetracesPerKilosecond - 1) / kRetracesPerKilosecond;
  return ClockTime(
      static_cast<ClockTime::rep>(kiloseconds * kNanosecondsPerKilosecond + rest_nanoseconds));
}

RetraceSample RetraceAt(ClockTime time) {
  const std::uint64_t begun = RetracesBegunBy(time);
  return {time - RetraceStart(begun) < kRetraceLength, begun};
}

ClockTime NextRetraceEdge(ClockTime time) {
  const std::uint64_t begun = RetracesBegunBy(time);
  const ClockTime retrace_end = RetraceStart(begun) + kRetraceLength;
  return time < retrace_end ? retrace_end : RetraceStart(begun + 1);
}

WallTime& SteadyWallTime() {
  static SteadyClock clock;
  return clock;
}

RealTimeRetraceClock::RealTimeRetraceClock(WallTime& wall_time)
    : wall_time_(wall_time), start_(wall_time.Now()) {}

RetraceSample RealTimeRetraceClock::Poll() {
  const ClockTime now = wall_time_.Now() - start_;
  RetraceSample sample = RetraceAt(now);
  if (last_level_ == sample.in_retrace) {
    const ClockTime edge = NextRetraceEdge(now);
    wall_time_.SleepUntil(start_ + edge);
    // Reported as at the edge even when the sleep overran it, so the waiting
    // program sees the change it waits for.
    sample = RetraceAt(edge);
  }
  last_level_ = sample.in_retrace;
  return sample;
}

}  // namespace adcrawl::platform
