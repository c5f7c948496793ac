// Measures the board under test's FIFO: fill the path with nobody reading, count what was taken,
// drain it, and compare the UUT's share with the size its product ID promises.
#pragma once

#include <cstdint>
#include <string>

#include "engine/clock.h"
#include "engine/run_outcome.h"
#include "engine/station.h"

namespace station {

// Bytes assumed held on the way, outside the two FIFOs.
inline constexpr std::int32_t OtherBufferAllowance = 3584;
inline constexpr double kFifoCheckClockHz = 2000000.0;

// General format, up to 15 significant digits, the user's decimal separator: 8.5, -11.5, 8.
std::string FormatGeneral(double value);

// Reports in the result pane only and never changes the run's verdict; holds the station's thread
// throughout and processes no messages.
FifoCheckResult CheckFifoSizes(DeviceIndex reader, DeviceIndex writer, Station& station,
                               Clock& clock);

}  // namespace station
