// A build without run records (no SQLite where it was built).
#include "programs/station_start.h"

namespace station {

std::optional<std::string> RecordsServerProblem(const std::string&) {
  return "this build keeps no run records (it was built without SQLite), so it has none to forward";
}

std::string RecordsServerWithPassword(const std::string& connection, const std::string&) {
  return connection;
}

std::unique_ptr<RunRecorder> KeepRunRecords(OperatorModel&, const RecordsSetup&) {
  return nullptr;
}

}  // namespace station
