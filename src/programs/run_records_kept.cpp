// A build with run records: each run that started is saved on the records' writer thread.
#include "operator/version.h"
#include "programs/run_record_saver.h"
#include "programs/station_start.h"
#include "records/server/server_store.h"

namespace station {

std::optional<std::string> RecordsServerProblem(const std::string& connection) {
  return records::ConnectionProblem(connection);
}

std::string RecordsServerWithPassword(const std::string& connection, const std::string& password) {
  return records::ServerWithPassword(connection, password);
}

std::unique_ptr<RunRecorder> KeepRunRecords(OperatorModel& model, const RecordsSetup& records) {
  auto saver = std::make_unique<RunRecordSaver>(records, GetVersionString(BuildVersionRecord()),
                                                model.station().log.Queue());
  model.SetRecorder(saver.get());
  return saver;
}

}  // namespace station
