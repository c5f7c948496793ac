#include "engine/shutdown.h"

namespace station {

bool ShutDownWorkers(Station& station, std::chrono::milliseconds bound) {
  station.givenUp.RequestStopAll();
  for (DeviceIndex i = 0; i < static_cast<DeviceIndex>(kMaxDevices); ++i) {
    station.library->TERVEX_CloseDevice(i);
  }
  return station.givenUp.WaitAll(bound);
}

}  // namespace station
