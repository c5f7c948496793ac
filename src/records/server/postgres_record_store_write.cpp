// The writing half of the server store: the connection and its schema check, and records saved
// in one transaction each call, kept once by their UUID. A call's records go together: their runs
// rows in statements of many rows, then each child table's rows across the records, so that a
// batch of hundreds costs a few round trips.
#include <algorithm>
#include <map>
#include <set>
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

// A statement may have at most 65535 parameters (the runs rows of a batch go in one statement of
// many rows); a child table's rows go as column arrays, at most this many rows to a statement.
constexpr std::size_t kMostParameters = 65535;
constexpr std::size_t kRowsPerStatement = 20000;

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

// The runs rows of `count` records under their stations, kept once by UUID: the rows the
// statement made answer with their id and UUID, the others (a UUID already kept) not at all.
std::string RunInsert(std::size_t count) {
  std::string names = "station";
  for (const std::string_view column : kRunColumns) {
    names += ", ";
    names += column;
  }
  std::string sql = "INSERT INTO runs (" + names + ") VALUES ";
  std::size_t number = 0;
  for (std::size_t row = 0; row < count; ++row) {
    sql += row == 0 ? "(" : ", (";
    for (std::size_t column = 0; column <= kRunColumns.size(); ++column) {
      if (column != 0) sql += ", ";
      sql += '$';
      sql += std::to_string(++number);
    }
    sql += ')';
  }
  sql += " ON CONFLICT (uuid) DO NOTHING RETURNING id, uuid";
  return sql;
}

struct RecordPlace {
  const RunRecord* record = nullptr;
  std::string uuid;
};

// The runs rows of the batch; the id of each UUID the statements made.
std::optional<std::map<std::string, std::int64_t>> InsertRuns(
    PostgresConnection& connection, const std::vector<RecordPlace>& places,
    const std::string& forwarderStation) {
  const std::size_t perStatement = kMostParameters / (kRunColumns.size() + 1);
  std::map<std::string, std::int64_t> made;
  for (std::size_t first = 0; first < places.size(); first += perStatement) {
    const std::size_t last = std::min(places.size(), first + perStatement);
    std::vector<PgParam> params;
    params.reserve((last - first) * (kRunColumns.size() + 1));
    for (std::size_t i = first; i < last; ++i) {
      const RunRecord& record = *places[i].record;
      // The forwarder's name first; else the one an import's record came under, else its host.
      const std::string& station = !forwarderStation.empty()
                                       ? forwarderStation
                                       : record.identity.station.value_or(record.identity.host);
      params.push_back(PgParam::Text(ExportText(station)));
      for (const ColumnValue& value : RunColumnValues(record, places[i].uuid)) {
        params.push_back(Param(value));
      }
    }
    const auto rows = connection.Query(RunInsert(last - first), params);
    if (!rows) return std::nullopt;
    for (int row = 0; row < rows->Count(); ++row) made[rows->Text(row, 1)] = rows->Int(row, 0);
  }
  return made;
}

// The ids of UUIDs the server kept already.
std::optional<std::map<std::string, std::int64_t>> KeptIds(PostgresConnection& connection,
                                                           const std::vector<std::string>& uuids) {
  std::map<std::string, std::int64_t> kept;
  if (uuids.empty()) return kept;
  std::string list = "{";
  for (const std::string& uuid : uuids) {
    if (list.size() > 1) list += ',';
    // An array literal's element, quoted: a UUID of an import may hold anything.
    list += '"';
    for (const char ch : uuid) {
      if (ch == '"' || ch == '\\') list += '\\';
      list += ch;
    }
    list += '"';
  }
  list += '}';
  const auto rows = connection.Query("SELECT id, uuid FROM runs WHERE uuid = ANY($1::text[])",
                                     {PgParam::Text(list)});
  if (!rows) return std::nullopt;
  for (int row = 0; row < rows->Count(); ++row) kept[rows->Text(row, 1)] = rows->Int(row, 0);
  return kept;
}

// One column of many rows as an array literal, the form unnest() reads: the server parses a
// column of values far faster than a statement of as many parameters.
class ArrayColumn {
 public:
  void Add(const PgParam& value) {
    literal_ += literal_.empty() ? "{" : ",";
    if (!value.value) {
      literal_ += "NULL";
    } else if (value.bytes) {
      // bytea's hex form, its backslash escaped inside the quoted element.
      static constexpr char kHex[] = "0123456789abcdef";
      literal_ += "\"\\\\x";
      for (const char byte : *value.value) {
        const auto bits = static_cast<unsigned char>(byte);
        literal_ += kHex[bits >> 4];
        literal_ += kHex[bits & 0x0F];
      }
      literal_ += '"';
    } else {
      literal_ += '"';
      for (const char ch : *value.value) {
        if (ch == '"' || ch == '\\') literal_ += '\\';
        literal_ += ch;
      }
      literal_ += '"';
    }
  }
  // The literal, and the column empty again.
  std::string Take() {
    std::string taken = literal_.empty() ? "{}" : literal_ + "}";
    literal_.clear();
    return taken;
  }

 private:
  std::string literal_;
};

// INSERT INTO table (...) SELECT * FROM unnest($1::type[], ...): one parameter per column.
std::string UnnestInsertSql(const ChildTable& table) {
  std::string names;
  std::string arrays;
  for (std::size_t i = 0; i < table.columns.size(); ++i) {
    const TableColumn& column = table.columns[i];
    if (i != 0) {
      names += ", ";
      arrays += ", ";
    }
    names += column.name;
    const std::string_view type = column.type.server.substr(0, column.type.server.find(' '));
    arrays += '$';
    arrays += std::to_string(i + 1);
    arrays += "::";
    arrays += type;
    arrays += "[]";
  }
  std::string sql = "INSERT INTO ";
  sql += table.name;
  sql += " (" + names + ") SELECT * FROM unnest(" + arrays + ")";
  return sql;
}

// The lists of the records the batch made, each table's rows across the records in a statement
// of a column array each (a detail pane of a million lines goes in parts).
bool InsertChildRows(PostgresConnection& connection, const std::vector<const RunOutcome*>& runs,
                     const std::vector<std::int64_t>& ids) {
  if (runs.empty()) return true;
  const std::size_t tables = ChildRowsOf(*runs.front(), ids.front()).size();
  for (std::size_t table = 0; table < tables; ++table) {
    const ChildTable* shape = ChildRowsOf(*runs.front(), ids.front())[table].table;
    std::vector<ArrayColumn> columns(shape->columns.size());
    std::size_t rowsHeld = 0;
    const auto send = [&] {
      if (rowsHeld == 0) return true;
      std::vector<PgParam> params;
      for (ArrayColumn& column : columns) params.push_back(PgParam::Text(column.Take()));
      rowsHeld = 0;
      return connection.Query(UnnestInsertSql(*shape), params).has_value();
    };
    for (std::size_t r = 0; r < runs.size(); ++r) {
      const ChildRows rows = ChildRowsOf(*runs[r], ids[r])[table];
      for (std::size_t i = 0; i < rows.count; ++i) {
        const TableRow row = rows.row(i);
        for (std::size_t c = 0; c < row.size(); ++c) columns[c].Add(Param(row[c]));
        if (++rowsHeld == kRowsPerStatement && !send()) return false;
      }
    }
    if (!send()) return false;
  }
  return true;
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
  std::vector<RecordPlace> places;
  places.reserve(records.size());
  for (const RunRecord& record : records) {
    places.push_back(
        RecordPlace{&record, record.identity.uuid.empty() ? NewUuid() : record.identity.uuid});
  }
  const auto made = InsertRuns(connection_, places, options_.station);
  if (!made) return Result::Failure(Refusal(), Failure());
  // A UUID the statements did not make was kept before (or earlier in this batch).
  std::vector<std::string> missing;
  for (const RecordPlace& place : places) {
    if (!made->contains(place.uuid)) missing.push_back(place.uuid);
  }
  const auto kept = KeptIds(connection_, missing);
  if (!kept) return Result::Failure(Refusal(), Failure());
  std::vector<const RunOutcome*> newRuns;
  std::vector<std::int64_t> newIds;
  std::set<std::string> written;
  for (const RecordPlace& place : places) {
    const auto mine = made->find(place.uuid);
    if (mine != made->end() && written.insert(place.uuid).second) {
      newRuns.push_back(&place.record->outcome);
      newIds.push_back(mine->second);
      saved.push_back(SavedRecord{mine->second, false, std::nullopt, {}});
      continue;
    }
    const auto before = kept->find(place.uuid);
    const std::optional<std::int64_t> id =
        mine != made->end()
            ? std::optional(mine->second)
            : (before != kept->end() ? std::optional(before->second) : std::nullopt);
    if (!id) {
      return Result::Failure(StoreProblem::Unusable, "records server " + shown_ + ": record " +
                                                         place.uuid +
                                                         " neither made nor found on the server");
    }
    saved.push_back(SavedRecord{*id, true, std::nullopt, {}});
  }
  if (!InsertChildRows(connection_, newRuns, newIds)) {
    return Result::Failure(Refusal(), Failure());
  }
  if (!transaction.Commit()) return Result::Failure(Refusal(), Failure());
  return Result::Success(std::move(saved));
}

}  // namespace station::records
