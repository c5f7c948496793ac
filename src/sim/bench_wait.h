// The waits of the realistic bench, to deadlines well below a millisecond (a USB round trip is
// 125 us). Where the system's sleeps and condition-variable waits are that fine, they are used as
// they are (bench_wait_posix.cpp); where they are not (Windows: a sleep below 1 ms returns at
// once and timed waits round up by about 1 ms), the last part is spent on the steady clock
// (bench_wait_windows.cpp).
#pragma once

#include <condition_variable>
#include <mutex>

#include "sim/board.h"

namespace station::sim {

// Returns at the deadline, not before.
void SleepUntil(SimClock::time_point deadline);

// Returns when notified, at the deadline, or spuriously, with the lock held again; the caller
// looks at its condition and waits again as needed. The lock is free while it waits.
void WaitUntil(std::condition_variable& changed, std::unique_lock<std::mutex>& lock,
               SimClock::time_point deadline);

}  // namespace station::sim
