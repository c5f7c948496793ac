/*
 * Stop is requested before the devices close, so a thread woken by the close finds the request
 * already made.
 */
#include "engine/shutdown.h"

namespace station {

bool ShutDownWorkers(Station& station, std::chrono::milliseconds bound) {
  station.givenUp.RequestStopAll();
  CloseEveryDevice(*station.library);
  return station.givenUp.WaitAll(bound);
}

}  // namespace station
