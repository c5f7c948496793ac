#pragma once

#include "engine/console.h"
#include "engine/station.h"

namespace station {

// One tick of the 100 ms detection timer: rescan, show the roles, enable the sequence button
// only with both boards, reset the banner on a change of combination, announce the plan once.
void CheckTimeTimer(Station& station, Console& console);

}  // namespace station
