// A build without run records (no SQLite where it was built).
#include "programs/station_start.h"

namespace station {

std::unique_ptr<RunRecorder> MakeRunRecorder(const RecordsSetup&, PendingLogPtr) {
  return nullptr;
}

}  // namespace station
