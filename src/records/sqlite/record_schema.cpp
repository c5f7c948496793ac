#include "records/sqlite/record_schema.h"

#include <chrono>
#include <optional>
#include <thread>

#include "records/child_tables.h"
#include "records/record_uuid.h"

namespace station::records {

namespace {

// The runs table with its indices; the tables of its lists follow, made from their declarations.
constexpr const char* kCreateRuns = R"sql(
CREATE TABLE runs (
  id INTEGER PRIMARY KEY AUTOINCREMENT,
  started TEXT NOT NULL,
  ended TEXT NOT NULL,
  duration_ms INTEGER NOT NULL,
  host TEXT NOT NULL,
  program TEXT NOT NULL,
  version TEXT NOT NULL,
  simulated INTEGER NOT NULL,
  scenario TEXT,
  reference_index INTEGER NOT NULL,
  reference_product_id INTEGER,
  uut_index INTEGER NOT NULL,
  uut_product_id INTEGER,
  check_dio_config INTEGER NOT NULL,
  check_slow_dio INTEGER NOT NULL,
  check_fifo_size INTEGER NOT NULL,
  verbose_log INTEGER NOT NULL,
  clock_mhz INTEGER NOT NULL,
  selection TEXT NOT NULL,
  tests TEXT NOT NULL,
  overall TEXT NOT NULL,
  ending TEXT NOT NULL,
  ref_disconnected INTEGER NOT NULL,
  uut_disconnected INTEGER NOT NULL,
  lockup_threads TEXT NOT NULL,
  lockup_board INTEGER,
  lockup_board_name TEXT,
  fifo_measured INTEGER,
  fifo_expected INTEGER,
  fifo_verdict TEXT,
  uuid TEXT,
  serial TEXT,
  operator_name TEXT,
  production_plan TEXT,
  retest INTEGER NOT NULL DEFAULT 0
);
CREATE INDEX runs_by_start ON runs(started);
CREATE UNIQUE INDEX runs_by_uuid ON runs(uuid);
CREATE INDEX runs_by_serial ON runs(serial, started) WHERE serial IS NOT NULL;
)sql";

constexpr const char* kCreateForwarded = R"sql(
CREATE TABLE forwarded (
  run_id INTEGER PRIMARY KEY REFERENCES runs(id)
);
)sql";

std::string CreateTablesSql() {
  std::string sql = kCreateRuns;
  sql += CreateChildTablesSql(TableStore::LocalFile);
  sql += kCreateForwarded;
  return sql;
}

// Version 4 to 5: a board's serial, the operator and the production plan of each run, and whether
// it was a retest. Older runs have none of them: no serial, no plan, not a retest. Only runs with
// a serial are in the index, so a station outside production mode pays nothing for it.
constexpr const char* kUpgradeFrom4 = R"sql(
ALTER TABLE runs ADD COLUMN serial TEXT;
ALTER TABLE runs ADD COLUMN operator_name TEXT;
ALTER TABLE runs ADD COLUMN production_plan TEXT;
ALTER TABLE runs ADD COLUMN retest INTEGER NOT NULL DEFAULT 0;
CREATE INDEX runs_by_serial ON runs(serial, started) WHERE serial IS NOT NULL;
)sql";

// Version 3 to 4: each Slow DIO pass's lines that did not follow the written word. Passes saved
// before were not checked so: their columns stay NULL, which reads as "not checked", never as
// "none held".
constexpr const char* kUpgradeFrom3 = R"sql(
ALTER TABLE slow_dio ADD COLUMN held_low INTEGER;
ALTER TABLE slow_dio ADD COLUMN held_high INTEGER;
)sql";

// Version 2 to 3: the records sent to the records server are marked, so that a station away from
// its server sends the backlog when it is back. A table of its own, so that the runs table and
// what older programs read of it stay as they were.
constexpr const char* kUpgradeFrom2 = kCreateForwarded;

// Version 1 to 2. A version 1 record of a run that a disconnection ended in a Slow DIO pass kept
// that pass's masks as stuck bits though no report was written: the pass is marked aborted and
// its masks cleared. Older records get a UUID made from who ran them when (see DerivedUuid).
constexpr const char* kUpgradeFrom1 = R"sql(
ALTER TABLE runs ADD COLUMN uuid TEXT;
CREATE UNIQUE INDEX runs_by_uuid ON runs(uuid);
ALTER TABLE slow_dio ADD COLUMN aborted INTEGER NOT NULL DEFAULT 0;
CREATE INDEX stages_by_name ON stages(name, verdict);
UPDATE slow_dio SET aborted = 1, stuck_high = 0, stuck_low = 0, complex = 0
  WHERE run_id IN (SELECT id FROM runs WHERE ending = 'disconnection')
    AND 'Slow DIO pass ' || pass = (SELECT name FROM stages WHERE stages.run_id = slow_dio.run_id
                                    ORDER BY position DESC LIMIT 1);
)sql";

bool GiveOldRecordsUuids(SqliteDatabase& db) {
  SqliteStatement select(db,
                         "SELECT id, started, ended, host, program FROM runs WHERE uuid IS NULL");
  SqliteStatement update(db, "UPDATE runs SET uuid = ? WHERE id = ?");
  for (;;) {
    const SqliteStatement::Step step = select.Next();
    if (step == SqliteStatement::Step::Done) return true;
    if (step == SqliteStatement::Step::Failed) return false;
    RunIdentity who;
    who.started = select.Text(1);
    who.ended = select.Text(2);
    who.host = select.Text(3);
    who.program = select.Text(4);
    if (!(update.Bind(1, DerivedUuid(who)) && update.Bind(2, select.Int(0)) && update.Run() &&
          update.Reset())) {
      return false;
    }
  }
}

SchemaResult Failure(SqliteDatabase& db, std::string message) {
  return SchemaResult{SchemaCheck::Failed, std::move(message), db.ErrorIsDamage()};
}

// Puts the file in WAL mode; the failure, else nothing. The switch needs the file whole for a
// moment, and SQLite refuses it at once, without the busy wait, while another connection reads the
// file (a forwarder or a second station opening a new file): it is asked again within that wait.
std::optional<SchemaResult> SwitchToWal(SqliteDatabase& db) {
  const auto deadline = std::chrono::steady_clock::now() + db.BusyWait();
  for (;;) {
    SqliteStatement wal(db, "PRAGMA journal_mode = WAL");
    if (wal.Next() == SqliteStatement::Step::Row) {
      if (wal.Text(0) == "wal") return std::nullopt;
      return SchemaResult{SchemaCheck::Failed, "the file cannot be put in WAL mode"};
    }
    if (!db.ErrorIsBusy() || std::chrono::steady_clock::now() >= deadline) {
      return Failure(db, db.Error());
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(2));
  }
}

struct FileState {
  std::int64_t version = 0;
  std::int64_t applicationId = 0;
  std::int64_t objects = 0;  // tables and indices of any kind
};

std::optional<FileState> ReadFileState(SqliteDatabase& db) {
  // One statement, so one snapshot: read apart, a station making the file in between could show
  // its tables without its application id (a new file read as "not a run records database").
  SqliteStatement state(db,
                        "SELECT (SELECT user_version FROM pragma_user_version), "
                        "(SELECT application_id FROM pragma_application_id), "
                        "(SELECT count(*) FROM sqlite_master)");
  if (state.Next() != SqliteStatement::Step::Row) return std::nullopt;
  return FileState{state.Int(0), state.Int(1), state.Int(2)};
}

// The refusals that reading and writing share; empty when the file is ours, in a known version.
std::optional<std::string> Refusal(const FileState& state) {
  if (state.version > kSchemaVersion) {
    return "written by a newer station (records schema version " + std::to_string(state.version) +
           "; this program knows up to version " + std::to_string(kSchemaVersion) + ")";
  }
  if (state.applicationId != kApplicationId) return std::string("not a run records database");
  return std::nullopt;
}

}  // namespace

SchemaResult PrepareForWriting(SqliteDatabase& db, bool quickCheck) {
  auto state = ReadFileState(db);
  if (!state) return Failure(db, db.Error());
  if (quickCheck && state->objects != 0) {
    // Once, when the station first opens the file: damage away from where inserts write would
    // otherwise go unnoticed until a reader meets it.
    SqliteStatement check(db, "PRAGMA quick_check(1)");
    if (check.Next() != SqliteStatement::Step::Row) return Failure(db, db.Error());
    if (check.Text(0) != "ok") {
      return SchemaResult{SchemaCheck::Failed, "damaged (quick check: " + check.Text(0) + ")",
                          true};
    }
  }
  bool created = false;
  if ((state->objects == 0 && state->version == 0) ||
      (state->version < kSchemaVersion && state->applicationId == kApplicationId)) {
    // Checked again inside the transaction: another station may be making the tables too.
    Transaction transaction(db);
    if (!transaction.Begin()) return Failure(db, db.Error());
    state = ReadFileState(db);
    if (!state) return Failure(db, db.Error());
    const std::string pragmas = "PRAGMA application_id = " + std::to_string(kApplicationId) +
                                "; PRAGMA user_version = " + std::to_string(kSchemaVersion);
    if (state->objects == 0 && state->version == 0) {
      if (!db.Execute(CreateTablesSql()) || !db.Execute(pragmas)) return Failure(db, db.Error());
      created = true;
    } else if (state->version < kSchemaVersion && state->applicationId == kApplicationId) {
      if (state->version == 1 && (!db.Execute(kUpgradeFrom1) || !GiveOldRecordsUuids(db))) {
        return Failure(db, db.Error());
      }
      if (state->version <= 2 && !db.Execute(kUpgradeFrom2)) return Failure(db, db.Error());
      if (state->version <= 3 && !db.Execute(kUpgradeFrom3)) return Failure(db, db.Error());
      if (!db.Execute(kUpgradeFrom4) || !db.Execute(pragmas)) return Failure(db, db.Error());
    }
    if (!transaction.Commit()) return Failure(db, db.Error());
    if (!created) state = ReadFileState(db);
    if (!state) return Failure(db, db.Error());
  }
  if (!created) {
    if (const auto refusal = Refusal(*state)) return SchemaResult{SchemaCheck::Failed, *refusal};
  }
  // Readers (the records tool) then never wait for the station, nor the station for them.
  if (auto failure = SwitchToWal(db)) return std::move(*failure);
  return SchemaResult{
      created ? SchemaCheck::Created : SchemaCheck::Ready, {}, false, kSchemaVersion};
}

SchemaResult CheckForReading(SqliteDatabase& db) {
  const auto state = ReadFileState(db);
  if (!state) return Failure(db, db.Error());
  if (const auto refusal = Refusal(*state)) return SchemaResult{SchemaCheck::Failed, *refusal};
  return SchemaResult{SchemaCheck::Ready, {}, false, static_cast<int>(state->version)};
}

}  // namespace station::records
