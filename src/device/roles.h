// Which device index plays which role, as the last detection tick found it.
#pragma once

#include <atomic>
#include <cstdint>

#include "device/tervex_api.h"

namespace station {

// Written only by the detection tick on the station's thread, while no run is in progress. Each
// field is atomic because a worker thread given up after a lock-up may outlive a run and still
// read them once ticks have resumed.
struct Roles {
  std::atomic<DeviceIndex> RefBoard{kNoBoard};
  std::atomic<DeviceIndex> UutBoard{kNoBoard};
  std::atomic<bool> UutCanRead{false};
  std::atomic<bool> UutCanWrite{false};
  // Combination seen by the last tick: 0 none, 1 reference only, 2 UUT only, 3 both; 4 before
  // the first tick, so that the first tick always resets the banner.
  std::uint8_t DetectState = 4;
  // The last tick found more than one board under test (and so took none).
  bool UutTooMany = false;
};

}  // namespace station
