#include <chrono>
#include <thread>

#include "sim/bench_wait.h"

namespace station::sim {
namespace {

// How late a Windows sleep or timed wait may end: they count in whole milliseconds and round up
// (under Wine, 1 ms lasts 1.1 to 1.6 ms, more on a busy machine). Waits end this much early and
// spend the rest on the steady clock.
constexpr auto kTimerSlack = std::chrono::milliseconds(2);

// At most kTimerSlack of spinning. It keeps the processor: handing it on at each turn would let
// any other runnable thread take a whole time slice (milliseconds on a busy machine).
void SpinUntil(SimClock::time_point deadline) {
  while (SimClock::now() < deadline) {
  }
}

}  // namespace

void SleepUntil(SimClock::time_point deadline) {
  if (SimClock::now() + kTimerSlack < deadline) {
    std::this_thread::sleep_until(deadline - kTimerSlack);
  }
  SpinUntil(deadline);
}

// Close to the deadline the lock is given up while spinning, as a wait would give it up; a
// notice that comes meanwhile is seen at the deadline, at most kTimerSlack late.
void WaitUntil(std::condition_variable& changed, std::unique_lock<std::mutex>& lock,
               SimClock::time_point deadline) {
  if (SimClock::now() + kTimerSlack < deadline) {
    static_cast<void>(changed.wait_until(lock, deadline - kTimerSlack));  // the caller looks again
    return;
  }
  lock.unlock();
  SpinUntil(deadline);
  lock.lock();
}

}  // namespace station::sim
