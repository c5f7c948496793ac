/*
 * Backs the real clock with steady_clock, whose count means nothing alone: only the difference
 * between two counts measures time.
 */
#include "engine/clock.h"

#include <chrono>
#include <thread>

namespace station {

std::int64_t SteadyClock::Counter() {
  return std::chrono::duration_cast<std::chrono::nanoseconds>(
             std::chrono::steady_clock::now().time_since_epoch())
      .count();
}

void SteadyClock::Sleep1ms() {
  std::this_thread::sleep_for(std::chrono::milliseconds(1));
}

}  // namespace station
