// The writing half of the SQLite store: a record in one transaction, kept once by its UUID, and a
// damaged file left in place for the next one beside it.
#include <optional>
#include <variant>

#include "records/held_columns.h"
#include "records/outcome_names.h"
#include "records/record_uuid.h"
#include "records/sqlite/record_schema.h"
#include "records/sqlite/sqlite_record_store.h"
#include "records/sqlite/sqlite_store_rows.h"

namespace station::records {

namespace {

constexpr int kMostBesideFiles = 99;

std::int64_t Flag(bool value) {
  return value ? 1 : 0;
}

// Binds the runs row by column name.
bool BindRun(SqliteStatement& row, const RunRecord& record, const std::string& uuid) {
  const auto values = RunColumnValues(record, uuid);
  for (std::size_t i = 0; i < kRunColumns.size(); ++i) {
    const int index = static_cast<int>(i) + 1;  // as RunInsertSql lists them
    const bool bound = std::visit(
        [&](const auto& value) {
          using T = std::decay_t<decltype(value)>;
          if constexpr (std::is_same_v<T, std::monostate>) {
            return row.BindNull(index);
          } else {
            return row.Bind(index, value);
          }
        },
        values[i]);
    if (!bound) return false;
  }
  return true;
}

struct Inserted {
  std::int64_t id = 0;
  bool alreadyKept = false;
};

// Writes the whole record inside the caller's transaction; the record's number, or nothing (the
// database keeps the error).
std::optional<Inserted> InsertRecord(SqliteDatabase& db, const RunRecord& record,
                                     const std::string& uuid) {
  SqliteStatement known(db, "SELECT id FROM runs WHERE uuid = ?");
  if (!known.Bind(1, uuid)) return std::nullopt;
  switch (known.Next()) {
    case SqliteStatement::Step::Row:
      return Inserted{known.Int(0), true};
    case SqliteStatement::Step::Failed:
      return std::nullopt;
    case SqliteStatement::Step::Done:
      break;
  }
  SqliteStatement row(db, RunInsertSql());
  if (!BindRun(row, record, uuid) || !row.Run()) return std::nullopt;
  const std::int64_t id = db.LastInsertId();
  const RunOutcome& run = record.outcome;

  SqliteStatement stage(db, "INSERT INTO stages VALUES (?,?,?,?)");
  for (std::size_t i = 0; i < run.stages.size(); ++i) {
    if (!(stage.Bind(1, id) && stage.Bind(2, static_cast<std::int64_t>(i)) &&
          stage.Bind(3, run.stages[i].name) &&
          stage.Bind(4, std::string(Name(run.stages[i].verdict))) && stage.Run() &&
          stage.Reset())) {
      return std::nullopt;
    }
  }
  SqliteStatement slow(db,
                       "INSERT INTO slow_dio (run_id, pass, mismatches, stuck_high, stuck_low, "
                       "complex, aborted, held_low, held_high) VALUES (?,?,?,?,?,?,?,?,?)");
  for (const SlowDioPassOutcome& pass : run.slowDio) {
    const HeldColumns held = HeldColumnsOf(pass);
    if (!(slow.Bind(1, id) && slow.Bind(2, std::int64_t{pass.pass}) &&
          slow.Bind(3, std::int64_t{pass.mismatches}) &&
          slow.Bind(4, std::int64_t{pass.stuckHigh}) && slow.Bind(5, std::int64_t{pass.stuckLow}) &&
          slow.Bind(6, std::int64_t{pass.complex}) && slow.Bind(7, Flag(pass.aborted)) &&
          slow.Bind(8, held.low) && slow.Bind(9, held.high) && slow.Run() && slow.Reset())) {
      return std::nullopt;
    }
  }
  SqliteStatement fast(db, "INSERT INTO fast_dio VALUES (?,?,?,?,?,?,?)");
  for (std::size_t i = 0; i < run.fastDio.size(); ++i) {
    const FastDioTestOutcome& test = run.fastDio[i];
    if (!(fast.Bind(1, id) && fast.Bind(2, static_cast<std::int64_t>(i)) &&
          fast.Bind(3, std::int64_t{test.test}) && fast.Bind(4, std::string(Name(test.verdict))) &&
          fast.Bind(5, std::int64_t{test.mismatches}) &&
          fast.Bind(6, std::int64_t{test.highMask}) && fast.Bind(7, std::int64_t{test.lowMask}) &&
          fast.Run() && fast.Reset())) {
      return std::nullopt;
    }
  }
  // The panes' text is kept as the station's own bytes (Windows-1252), so that it reads back
  // exactly as it stood.
  SqliteStatement line(db, "INSERT INTO pane_lines VALUES (?,?,?,?)");
  for (const auto& [pane, lines] :
       {std::pair{kResultPane, &run.resultPane}, std::pair{kDetailPane, &run.detailPane}}) {
    for (std::size_t i = 0; i < lines->size(); ++i) {
      if (!(line.Bind(1, id) && line.Bind(2, std::string(pane)) &&
            line.Bind(3, static_cast<std::int64_t>(i)) && line.BindBlob(4, (*lines)[i]) &&
            line.Run() && line.Reset())) {
        return std::nullopt;
      }
    }
  }
  return Inserted{id, false};
}

enum class WriteOutcome { Saved, Damaged, Failed };

struct WriteAttempt {
  WriteOutcome outcome = WriteOutcome::Failed;
  std::vector<Inserted> inserted;
  std::string error;
};

WriteAttempt WriteTo(const std::filesystem::path& file, const std::vector<RunRecord>& records,
                     const std::vector<std::string>& uuids, bool quickCheck,
                     std::chrono::milliseconds busyWait) {
  // A first save makes the folder; when that fails, opening the file says why.
  std::error_code ignored;
  if (file.has_parent_path()) std::filesystem::create_directories(file.parent_path(), ignored);
  SqliteDatabase db;
  const auto failed = [&](const std::string& message, bool damaged) {
    return WriteAttempt{
        damaged ? WriteOutcome::Damaged : WriteOutcome::Failed, {}, file.string() + ": " + message};
  };
  if (!db.Open(file.string(), OpenMode::ReadWrite, busyWait)) {
    return failed(db.Error(), db.ErrorIsDamage());
  }
  const SchemaResult schema = PrepareForWriting(db, quickCheck);
  if (schema.check == SchemaCheck::Failed) return failed(schema.error, schema.damaged);
  Transaction transaction(db);
  if (!transaction.Begin()) return failed(db.Error(), db.ErrorIsDamage());
  std::vector<Inserted> inserted;
  inserted.reserve(records.size());
  for (std::size_t i = 0; i < records.size(); ++i) {
    const std::optional<Inserted> one = InsertRecord(db, records[i], uuids[i]);
    if (!one) return failed(db.Error(), db.ErrorIsDamage());
    inserted.push_back(*one);
  }
  if (!transaction.Commit()) return failed(db.Error(), db.ErrorIsDamage());
  return WriteAttempt{WriteOutcome::Saved, std::move(inserted), {}};
}

}  // namespace

std::filesystem::path BesideFile(const std::filesystem::path& file, int n) {
  std::filesystem::path beside = file;
  beside.replace_filename(file.stem().string() + "." + std::to_string(n) +
                          file.extension().string());
  return beside;
}

std::vector<std::filesystem::path> ContinuationFiles(const std::filesystem::path& file) {
  std::vector<std::filesystem::path> files;
  std::error_code ignored;
  for (int n = 1; n <= kMostBesideFiles; ++n) {
    std::filesystem::path beside = BesideFile(file, n);
    if (!std::filesystem::is_regular_file(beside, ignored)) break;
    files.push_back(std::move(beside));
  }
  return files;
}

SqliteRecordStore::SqliteRecordStore(std::filesystem::path file, OpenMode mode,
                                     SqliteStoreOptions options)
    : file_(std::move(file)), current_(file_), mode_(mode), options_(std::move(options)) {}

StoreResult<SavedRecord> SqliteRecordStore::Save(const RunRecord& record) {
  auto saved = SaveAll({record});
  if (!saved.value) return StoreResult<SavedRecord>::Failure(saved.problem, saved.error);
  return StoreResult<SavedRecord>::Success(saved.value->front());
}

StoreResult<std::vector<SavedRecord>> SqliteRecordStore::SaveAll(
    const std::vector<RunRecord>& records) {
  using Result = StoreResult<std::vector<SavedRecord>>;
  if (mode_ != OpenMode::ReadWrite) {
    return Result::Failure(StoreProblem::Unusable, file_.string() + ": opened for reading only");
  }
  std::vector<std::string> uuids;
  uuids.reserve(records.size());
  for (const RunRecord& record : records) {
    uuids.push_back(record.identity.uuid.empty() ? NewUuid() : record.identity.uuid);
  }
  const int before = currentIndex_;
  WriteAttempt attempt = WriteTo(current_, records, uuids, !checked_, options_.busyWait);
  // A damaged file is left as it is: the record goes to the next file beside it that is not.
  while (attempt.outcome == WriteOutcome::Damaged && currentIndex_ < kMostBesideFiles) {
    const std::string damage = attempt.error;
    ++currentIndex_;
    current_ = BesideFile(file_, currentIndex_);
    attempt = WriteTo(current_, records, uuids, true, options_.busyWait);
    if (attempt.outcome == WriteOutcome::Failed) attempt.error = damage + "; " + attempt.error;
  }
  if (attempt.outcome != WriteOutcome::Saved) {
    return Result::Failure(StoreProblem::Unusable, attempt.error);
  }
  checked_ = true;
  std::vector<SavedRecord> saved;
  for (const Inserted& inserted : attempt.inserted) {
    saved.push_back(SavedRecord{inserted.id, inserted.alreadyKept, std::nullopt, {}});
  }
  if (currentIndex_ != before && !saved.empty()) {
    saved.front().startedBeside = current_.string();
    saved.front().damagedFile = (before == 0 ? file_ : BesideFile(file_, before)).string();
  }
  return Result::Success(std::move(saved));
}

}  // namespace station::records
