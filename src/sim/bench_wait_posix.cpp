#include <thread>

#include "sim/bench_wait.h"

namespace station::sim {

// Linux sleeps and timed waits end within tens of microseconds of their deadline.
void SleepUntil(SimClock::time_point deadline) {
  std::this_thread::sleep_until(deadline);
}

void WaitUntil(std::condition_variable& changed, std::unique_lock<std::mutex>& lock,
               SimClock::time_point deadline) {
  static_cast<void>(changed.wait_until(lock, deadline));  // the caller looks at its condition
}

}  // namespace station::sim
