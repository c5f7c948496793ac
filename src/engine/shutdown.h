// Ending the station's worker threads when the station closes.
#pragma once

#include <chrono>

#include "engine/station.h"

namespace station {

// Asks every thread given up after a lock-up to stop, closes every device index so that a blocked
// transfer returns, and waits up to `bound` for them. False when a thread still runs: the program
// must then end without running destructors that the thread could race.
bool ShutDownWorkers(Station& station, std::chrono::milliseconds bound);

}  // namespace station
