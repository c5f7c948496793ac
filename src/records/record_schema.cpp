/*
 * Decides whether an open SQLite file can serve as a run records database and, for writing,
 * creates the tables in an empty one. Both entry points read the file's version, application ID
 * and object count into a FileState and let Refusal judge it. The writing path creates the schema
 * under a lock, commits, and then switches the file to WAL, in that order; the reading path
 * changes nothing. A failed SQLite call comes back with the database's own message and a flag for
 * damage.
 */
#include "records/record_schema.h"

#include <optional>

namespace station::records {

namespace {

// None of these statements says IF NOT EXISTS, so they run only after the file was found empty; a
// name already taken would fail the whole script. Stages, test results and pane lines hang off a
// run by run_id, and their primary keys allow one row per position, pass or line.
constexpr const char* kCreateTables = R"sql(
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
  fifo_verdict TEXT
);
CREATE INDEX runs_by_start ON runs(started);
CREATE TABLE stages (
  run_id INTEGER NOT NULL REFERENCES runs(id),
  position INTEGER NOT NULL,
  name TEXT NOT NULL,
  verdict TEXT NOT NULL,
  PRIMARY KEY (run_id, position)
) WITHOUT ROWID;
CREATE TABLE slow_dio (
  run_id INTEGER NOT NULL REFERENCES runs(id),
  pass INTEGER NOT NULL,
  mismatches INTEGER NOT NULL,
  stuck_high INTEGER NOT NULL,
  stuck_low INTEGER NOT NULL,
  complex INTEGER NOT NULL,
  PRIMARY KEY (run_id, pass)
) WITHOUT ROWID;
CREATE TABLE fast_dio (
  run_id INTEGER NOT NULL REFERENCES runs(id),
  position INTEGER NOT NULL,
  test INTEGER NOT NULL,
  verdict TEXT NOT NULL,
  mismatches INTEGER NOT NULL,
  high_mask INTEGER NOT NULL,
  low_mask INTEGER NOT NULL,
  PRIMARY KEY (run_id, position)
) WITHOUT ROWID;
CREATE TABLE pane_lines (
  run_id INTEGER NOT NULL REFERENCES runs(id),
  pane TEXT NOT NULL,
  line INTEGER NOT NULL,
  text BLOB NOT NULL,
  PRIMARY KEY (run_id, pane, line)
) WITHOUT ROWID;
)sql";

std::optional<std::int64_t> ReadPragma(SqliteDatabase& db, const char* sql) {
  SqliteStatement statement(db, sql);
  if (statement.Next() != SqliteStatement::Step::Row) return std::nullopt;
  return statement.Int(0);
}

SchemaResult Failure(SqliteDatabase& db, std::string message) {
  return SchemaResult{SchemaCheck::Failed, std::move(message), db.ErrorIsDamage()};
}

struct FileState {
  std::int64_t version = 0;
  std::int64_t applicationId = 0;
  std::int64_t objects = 0;  // tables and indices of any kind
};

std::optional<FileState> ReadFileState(SqliteDatabase& db) {
  const auto version = ReadPragma(db, "PRAGMA user_version");
  if (!version) return std::nullopt;
  const auto applicationId = ReadPragma(db, "PRAGMA application_id");
  if (!applicationId) return std::nullopt;
  const auto objects = ReadPragma(db, "SELECT count(*) FROM sqlite_master");
  if (!objects) return std::nullopt;
  return FileState{*version, *applicationId, *objects};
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

SchemaResult PrepareForWriting(SqliteDatabase& db) {
  auto state = ReadFileState(db);
  if (!state) return Failure(db, db.Error());
  bool created = false;
  // Both must be zero: a file that has tables but version 0 may belong to another program, so it
  // is left alone here and goes on to Refusal.
  if (state->objects == 0 && state->version == 0) {
    // Checked again inside the transaction: another station may be making the tables too.
    if (!db.Execute("BEGIN IMMEDIATE")) return Failure(db, db.Error());
    // The write lock is held from BEGIN IMMEDIATE on, so no other connection can change this
    // answer before COMMIT.
    state = ReadFileState(db);
    if (state && state->objects == 0 && state->version == 0) {
      const std::string pragmas = "PRAGMA application_id = " + std::to_string(kApplicationId) +
                                  "; PRAGMA user_version = " + std::to_string(kSchemaVersion);
      if (!db.Execute(kCreateTables) || !db.Execute(pragmas)) {
        SchemaResult failure = Failure(db, db.Error());
        static_cast<void>(db.Execute("ROLLBACK"));  // the failure above is the one to report
        return failure;
      }
      created = true;
    }
    if (!db.Execute("COMMIT")) return Failure(db, db.Error());
    // Here another station made the tables first, or the read under the lock failed; either way
    // the state is read afresh.
    if (!created) state = ReadFileState(db);
    if (!state) return Failure(db, db.Error());
  }
  // After a creation, state still holds the values from before the tables were made, so Refusal
  // would judge the wrong ones.
  if (!created) {
    if (const auto refusal = Refusal(*state)) return SchemaResult{SchemaCheck::Failed, *refusal};
  }
  // Readers (the records tool) then never wait for the station, nor the station for them.
  SqliteStatement wal(db, "PRAGMA journal_mode = WAL");
  if (wal.Next() != SqliteStatement::Step::Row) return Failure(db, db.Error());
  // SQLite answers with the mode now in effect, so a switch it could not make shows as another
  // mode, not as an error. This has to follow COMMIT, since WAL cannot be entered inside a
  // transaction.
  if (wal.Text(0) != "wal") {
    return SchemaResult{SchemaCheck::Failed, "the file cannot be put in WAL mode"};
  }
  return SchemaResult{created ? SchemaCheck::Created : SchemaCheck::Ready, {}};
}

SchemaResult CheckForReading(SqliteDatabase& db) {
  const auto state = ReadFileState(db);
  if (!state) return Failure(db, db.Error());
  if (const auto refusal = Refusal(*state)) return SchemaResult{SchemaCheck::Failed, *refusal};
  return SchemaResult{SchemaCheck::Ready, {}};
}

}  // namespace station::records
