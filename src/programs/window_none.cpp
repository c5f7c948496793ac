// A build without the window (no Qt where it was built): only headless runs.
#include <iostream>

#include "programs/station_start.h"
#include "text/exit_status.h"

namespace station {

std::optional<std::string> WindowUnavailable() {
  return "this build has no window";
}

int RunWindowStation(StationStart start, char*) {
  std::cerr << start.program << ": " << *WindowUnavailable() << '\n';
  return kExitNoRun;
}

}  // namespace station
