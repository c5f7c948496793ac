// A performance counter that moves only when the test says. Its 1 ms sleep is a short real sleep,
// so that worker threads progress, followed by a hook through which a test advances virtual time
// once it sees the threads where it wants them; it counts the worker threads' reads, for a test
// that must not move time on before a thread has stamped.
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

  // Counts the reads from threads other than the one that made the clock (the worker threads'
  // stamps) once the value is read, so that a test seeing the count can move time on.
  std::int64_t Counter() override {
    const std::int64_t now = now_.load();
    if (std::this_thread::get_id() != owner_) ++workerReads_;
    return now;
  }
  std::int64_t Frequency() override { return kFrequency; }
  void Sleep1ms() override {
    std::this_thread::sleep_for(realSleep_);
    if (onSleep) onSleep();
  }

  void Advance(std::chrono::milliseconds by) { now_ += by.count() * (kFrequency / 1000); }
  int WorkerReads() const { return workerReads_.load(); }
  // The counter as the test reads it, from any thread, without counting as a worker's read.
  std::int64_t Peek() const { return now_.load(); }

  std::function<void()> onSleep;

 private:
  const std::chrono::microseconds realSleep_;
  const std::thread::id owner_ = std::this_thread::get_id();
  std::atomic<std::int64_t> now_{1'000'000'000};
  std::atomic<int> workerReads_{0};
};

}  // namespace station::testing
