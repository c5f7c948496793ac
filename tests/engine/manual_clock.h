// A performance counter that moves only when the test says. Its 1 ms sleep is a short real sleep,
// so that worker threads progress, followed by a hook through which a test advances virtual time
// once it sees the threads where it wants them.
#pragma once

#include <atomic>
#include <chrono>
#include <cstdint>
#include <functional>
#include <thread>

#include "engine/clock.h"

namespace station::testing {

class ManualClock final : public Clock {
 public:
  static constexpr std::int64_t kFrequency = 1'000'000;

  explicit ManualClock(std::chrono::microseconds realSleep = std::chrono::microseconds(200))
      : realSleep_(realSleep) {}

  std::int64_t Counter() override { return now_.load(); }
  std::int64_t Frequency() override { return kFrequency; }
  void Sleep1ms() override {
    std::this_thread::sleep_for(realSleep_);
    if (onSleep) onSleep();
  }

  void Advance(std::chrono::milliseconds by) { now_ += by.count() * (kFrequency / 1000); }

  std::function<void()> onSleep;

 private:
  const std::chrono::microseconds realSleep_;
  std::atomic<std::int64_t> now_{1'000'000'000};
};

}  // namespace station::testing
