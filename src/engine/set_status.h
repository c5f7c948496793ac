#pragma once

#include "engine/console.h"
#include "engine/station.h"

namespace station {

// Shows a state on the banner; an unchanged state changes nothing.
void SetStatus(Station& station, Console& console, StatusCode state);

}  // namespace station
