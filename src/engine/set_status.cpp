/*
 * StatusShown remembers the last state shown, so repeated calls never reach the console.
 */
#include "engine/set_status.h"

namespace station {

void SetStatus(Station& station, Console& console, StatusCode state) {
  if (state == station.StatusShown) return;
  console.ShowBanner(state);
  station.StatusShown = state;
}

}  // namespace station
