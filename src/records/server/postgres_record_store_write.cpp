// The writing half of the server store: the connection and its schema check, and records saved
// in one transaction each call, kept once by their UUID.
#include <algorithm>
#include <variant>

#include "records/child_rows.h"
#include "records/record_uuid.h"
#include "records/run_columns.h"
#include "records/server/postgres_record_store.h"
#include "records/server/postgres_schema.h"
#include "records/server/statement_failure.h"
#include "records/utf8_text.h"

namespace station::records {

namespace {

// Rows per INSERT: well inside the 65535 parameters a statement may have.
constexpr std::size_t kRowsPerInsert = 1000;

// The server's text is UTF-8 and it refuses anything else: the station's text goes as the export
// gives it (UTF-8 as it is, other bytes such as a Latin-1 file name read as Windows-1252). The
// panes' lines keep the station's own bytes (bytea).
PgParam Param(const ColumnValue& value) {
  return std::visit(
      [](const auto& held) {
        using T = std::decay_t<decltype(held)>;
        if constexpr (std::is_same_v<T, std::monostate>) {
          return PgParam::Null();
        } else if constexpr (std::is_same_v<T, std::int64_t>) {
          return PgParam::Number(held);
        } else if constexpr (std::is_same_v<T, ColumnBytes>) {
          return PgParam::Bytes(held.bytes);
        } else {
          return PgParam::Text(ExportText(held));
        }
      },
      value);
}

std::string RunInsert() {
  std::string names = "station";
  std::string values = "$1";
  for (std::size_t i = 0; i < kRunColumns.size(); ++i) {
    names += ", ";
    names += kRunColumns[i];
    values += ", $";
    values += std::to_string(i + 2);
  }
  return "INSERT INTO runs (" + names + ") VALUES (" + values +
         ") ON CONFLICT (uuid) DO NOTHING RETURNING id";
}

struct Inserted {
  std::int64_t id = 0;
  bool alreadyKept = false;
};

// The runs row under `station`: its id, or no row when a record of this UUID is already kept.
std::optional<PgRows> InsertRun(PostgresConnection& connection, const RunRecord& record,
                                const std::string& station, const std::string& uuid) {
  std::vector<PgParam> params{PgParam::Text(ExportText(station))};
  for (const ColumnValue& value : RunColumnValues(record, uuid)) params.push_back(Param(value));
  return connection.Query(RunInsert(), params);
}

std::optional<Inserted> AlreadyKept(PostgresConnection& connection, const std::string& uuid) {
  auto known = connection.Query("SELECT id FROM runs WHERE uuid = $1", {PgParam::Text(uuid)});
  if (!known || known->Count() == 0) return std::nullopt;
  return Inserted{known->Int(0, 0), true};
}

// The record's lists, a thousand rows to a statement, so that a record's lines cost a few round
// trips, not one each.
bool InsertChildRows(PostgresConnection& connection, const RunOutcome& run, std::int64_t id) {
  for (const ChildRows& rows : ChildRowsOf(run, id)) {
    for (std::size_t first = 0; first < rows.count; first += kRowsPerInsert) {
      const std::size_t last = std::min(rows.count, first + kRowsPerInsert);
      std::vector<PgParam> params;
      for (std::size_t i = first; i < last; ++i) {
        for (const ColumnValue& value : rows.row(i)) params.push_back(Param(value));
      }
      if (!connection.Query(InsertSql(*rows.table, last - first, '$'), params)) return false;
    }
  }
  return true;
}

std::optional<Inserted> InsertRecord(PostgresConnection& connection, const RunRecord& record,
                                     const std::string& station, const std::string& uuid) {
  const auto added = InsertRun(connection, record, station, uuid);
  if (!added) return std::nullopt;
  if (added->Count() == 0) return AlreadyKept(connection, uuid);
  const std::int64_t id = added->Int(0, 0);
  if (!InsertChildRows(connection, record.outcome, id)) return std::nullopt;
  return Inserted{id, false};
}

}  // namespace

PostgresRecordStore::PostgresRecordStore(std::string connection, ServerStoreOptions options)
    : connection_string_(std::move(connection)),
      shown_(ShownServer(connection_string_)),
      options_(std::move(options)) {
  connection_.SetAnswerLimit(options_.answerWithin);
}

std::string PostgresRecordStore::Failure() const {
  return "records server " + shown_ + ": " + connection_.Error();
}

StoreProblem PostgresRecordStore::Refusal() const {
  return ClassifyFailure(connection_.ErrorState()) == StatementFailure::RecordRefused
             ? StoreProblem::Refused
             : StoreProblem::Unusable;
}

std::optional<PostgresRecordStore::Unready> PostgresRecordStore::Connect() {
  if (!connection_.IsOpen()) {
    checked_ = false;
    if (!connection_.Open(connection_string_)) return Unready{StoreProblem::Unusable, Failure()};
  }
  if (checked_) return std::nullopt;
  const ServerSchema schema = CheckServerSchema(connection_);
  switch (schema.state) {
    case ServerSchemaState::Ready:
      checked_ = true;
      return std::nullopt;
    case ServerSchemaState::Newer:
      return Unready{StoreProblem::Newer, "records server " + shown_ + ": " + schema.error};
    case ServerSchemaState::Missing:
    case ServerSchemaState::Older:
    case ServerSchemaState::Failed:
      break;
  }
  return Unready{StoreProblem::Unusable, "records server " + shown_ + ": " + schema.error};
}

StoreResult<SavedRecord> PostgresRecordStore::Save(const RunRecord& record) {
  auto saved = SaveAll({record});
  if (!saved.value) return StoreResult<SavedRecord>::Failure(saved.problem, saved.error);
  return StoreResult<SavedRecord>::Success(saved.value->front());
}

StoreResult<std::vector<SavedRecord>> PostgresRecordStore::SaveAll(
    const std::vector<RunRecord>& records) {
  using Result = StoreResult<std::vector<SavedRecord>>;
  const bool reused = connection_.IsOpen();
  if (const auto unready = Connect()) return Result::Failure(unready->problem, unready->error);
  std::vector<SavedRecord> saved;
  PgTransaction transaction(connection_);
  if (!transaction.Begin()) {
    // A connection that the server closed while it sat idle (a restart) fails at its first
    // statement: it is made again once, so that a server back from a restart is not a failure.
    if (!reused || connection_.IsOpen()) return Result::Failure(StoreProblem::Unusable, Failure());
    if (const auto unready = Connect()) return Result::Failure(unready->problem, unready->error);
    if (!transaction.Begin()) return Result::Failure(StoreProblem::Unusable, Failure());
  }
  for (const RunRecord& record : records) {
    const std::string uuid = record.identity.uuid.empty() ? NewUuid() : record.identity.uuid;
    // The forwarder's name first; else the one an import's record came under, else its host.
    const std::string& station = !options_.station.empty()
                                     ? options_.station
                                     : record.identity.station.value_or(record.identity.host);
    const auto inserted = InsertRecord(connection_, record, station, uuid);
    if (!inserted) return Result::Failure(Refusal(), Failure());
    saved.push_back(SavedRecord{inserted->id, inserted->alreadyKept, std::nullopt, {}});
  }
  if (!transaction.Commit()) return Result::Failure(Refusal(), Failure());
  return Result::Success(std::move(saved));
}

}  // namespace station::records
