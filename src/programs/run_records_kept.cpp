// A build with run records: each run that started is saved on the records' writer thread.
#include "operator/run_record_saver.h"
#include "operator/version.h"
#include "programs/station_start.h"
#include "records/server/server_store.h"

namespace station {

std::optional<std::string> RecordsServerProblem(const std::string& connection) {
  return records::ConnectionProblem(connection);
}

std::unique_ptr<RunRecorder> MakeRunRecorder(const RecordsSetup& records, PendingLogPtr log) {
  return std::make_unique<RunRecordSaver>(records, GetVersionString(BuildVersionRecord()),
                                          std::move(log));
}

}  // namespace station
