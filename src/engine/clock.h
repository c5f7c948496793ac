// The station reads time only through this seam, so that tests drive the watchdog in virtual time.
#pragma once

#include <cstdint>

namespace station {

class Clock {
 public:
  virtual ~Clock() = default;
  // The high-resolution performance counter: a monotonic count.
  virtual std::int64_t Counter() = 0;
  // Counts per second.
  virtual std::int64_t Frequency() = 0;
  virtual void Sleep1ms() = 0;
};

// The real clock: steady_clock in nanoseconds, and a real 1 ms sleep.
class SteadyClock final : public Clock {
 public:
  std::int64_t Counter() override;
  std::int64_t Frequency() override { return 1'000'000'000; }
  void Sleep1ms() override;
};

}  // namespace station
