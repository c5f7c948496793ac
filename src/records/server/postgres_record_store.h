// Run records on a PostgreSQL server that many stations forward to: the same calls as the local
// file, each record with the name of the station that sent it. One connection, made at the first
// call and made again after the server dropped it; every call checks the schema first, so that a
// newer one is never written. The writing half is in postgres_record_store_write.cpp, the reading
// half in postgres_record_store_read.cpp.
#pragma once

#include <chrono>
#include <optional>
#include <string>

#include "records/record_store.h"
#include "records/server/postgres_connection.h"

namespace station::records {

struct ServerStoreOptions {
  // The name saved records go under; empty: each record's host.
  std::string station;
  // How long each statement's answer is waited for (none: as long as the server takes).
  std::optional<std::chrono::milliseconds> answerWithin = std::nullopt;
};

class PostgresRecordStore final : public RecordStore {
 public:
  // `connection`: a libpq connection string or URI. Nothing is connected before the first call.
  explicit PostgresRecordStore(std::string connection, ServerStoreOptions options = {});

  StoreResult<SavedRecord> Save(const RunRecord& record) override;
  StoreResult<std::vector<SavedRecord>> SaveAll(const std::vector<RunRecord>& records) override;
  StoreResult<std::vector<RecordSummary>> List(const RecordFilter& filter) override;
  StoreResult<RunRecord> Get(std::int64_t id) override;
  StoreResult<std::int64_t> Export(const RecordFilter& filter, bool withResultPane,
                                   const EachRecord& each) override;
  StoreResult<YieldFigures> Totals(const RecordFilter& filter) override;
  StoreResult<std::vector<GroupFigures>> ByGroup(const RecordFilter& filter,
                                                 YieldGrouping grouping) override;
  StoreResult<std::vector<StageFigures>> ByStage(const RecordFilter& filter) override;
  StoreResult<LinesFigures> ByLine(const RecordFilter& filter) override;
  StoreResult<std::vector<FailureFigures>> ByFailure(const RecordFilter& filter) override;
  StoreResult<std::vector<StationFigures>> ByStationAnd(const RecordFilter& filter,
                                                        StationSplit split) override;
  StoreResult<BoardFigures> Boards(const RecordFilter& filter) override;
  StoreResult<std::vector<BoardGroupFigures>> BoardsByGroup(const RecordFilter& filter,
                                                            YieldGrouping grouping) override;
  StoreResult<std::vector<BoardHistory>> NeverPassed(const RecordFilter& filter) override;
  StoreResult<std::vector<BoardHistory>> MostRetested(const RecordFilter& filter,
                                                      std::int64_t limit) override;

  // From another thread (a station ending): no wait on the server goes on past `time`.
  void EndBy(std::chrono::steady_clock::time_point time) { connection_.EndBy(time); }

  // The server as it may be shown: without the password.
  const std::string& Shown() const { return shown_; }

 private:
  struct Unready {
    StoreProblem problem = StoreProblem::Unusable;
    std::string error;
  };
  // Connects when not connected, and checks the tables once per connection: nothing when ready,
  // else why not, naming the server.
  std::optional<Unready> Connect();
  // The failure of the last statement, naming the server.
  std::string Failure() const;
  // What the last statement's failure says of a record being saved: refused for what it holds,
  // or a server that cannot take records now.
  StoreProblem Refusal() const;

  std::string connection_string_;
  std::string shown_;
  ServerStoreOptions options_;
  PostgresConnection connection_;
  bool checked_ = false;  // the schema was found current on this connection
};

}  // namespace station::records
