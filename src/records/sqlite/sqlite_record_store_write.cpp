// The writing half of the SQLite store: a record in one transaction, kept once by its UUID, and a
// damaged file left in place for the next one beside it.
#include <optional>
#include <variant>

#include "records/child_rows.h"
#include "records/record_uuid.h"
#include "records/sqlite/quick_check_note.h"
#include "records/sqlite/record_schema.h"
#include "records/sqlite/sqlite_record_store.h"
#include "records/sqlite/sqlite_store_rows.h"

namespace station::records {

namespace {

constexpr int kMostBesideFiles = 99;

// Binds `values` to parameters 1, 2, ... in their order.
template <typename Values>
bool BindValues(SqliteStatement& statement, const Values& values) {
  int index = 0;
  for (const ColumnValue& value : values) {
    ++index;
    const bool bound = std::visit(
        [&](const auto& held) {
          using T = std::decay_t<decltype(held)>;
          if constexpr (std::is_same_v<T, std::monostate>) {
            return statement.BindNull(index);
          } else if constexpr (std::is_same_v<T, ColumnBytes>) {
            return statement.BindBlob(index, held.bytes);
          } else {
            return statement.Bind(index, held);
          }
        },
        value);
    if (!bound) return false;
  }
  return true;
}

struct Inserted {
  std::int64_t id = 0;
  bool alreadyKept = false;
};

enum class Kept { Already, NotYet, Failed };

struct KeptLookUp {
  Kept kept = Kept::Failed;
  std::int64_t id = 0;  // when Already
};

// Whether a record of this UUID is in the file already, and under which number.
KeptLookUp FindKept(SqliteDatabase& db, const std::string& uuid) {
  SqliteStatement known(db, "SELECT id FROM runs WHERE uuid = ?");
  if (!known.Bind(1, uuid)) return {};
  switch (known.Next()) {
    case SqliteStatement::Step::Row:
      return KeptLookUp{Kept::Already, known.Int(0)};
    case SqliteStatement::Step::Done:
      return KeptLookUp{Kept::NotYet};
    case SqliteStatement::Step::Failed:
      break;
  }
  return {};
}

// The runs row, its columns bound in kRunColumns' order as RunInsertSql lists them.
bool InsertRun(SqliteDatabase& db, const RunRecord& record, const std::string& uuid) {
  SqliteStatement row(db, RunInsertSql());
  return BindValues(row, RunColumnValues(record, uuid)) && row.Run();
}

// The record's lists, each table's rows through one statement. The panes' text is kept as the
// station's own bytes (Windows-1252), so that it reads back exactly as it stood.
bool InsertChildRows(SqliteDatabase& db, const RunOutcome& run, std::int64_t id) {
  for (const ChildRows& rows : ChildRowsOf(run, id)) {
    SqliteStatement insert(db, InsertSql(*rows.table, 1, '?'));
    for (std::size_t i = 0; i < rows.count; ++i) {
      if (!(BindValues(insert, rows.row(i)) && insert.Run() && insert.Reset())) return false;
    }
  }
  return true;
}

// Writes the whole record inside the caller's transaction; the record's number, or nothing (the
// database keeps the error).
std::optional<Inserted> InsertRecord(SqliteDatabase& db, const RunRecord& record,
                                     const std::string& uuid) {
  const KeptLookUp found = FindKept(db, uuid);
  if (found.kept == Kept::Failed) return std::nullopt;
  if (found.kept == Kept::Already) return Inserted{found.id, true};
  if (!InsertRun(db, record, uuid)) return std::nullopt;
  const std::int64_t id = db.LastInsertId();
  if (!InsertChildRows(db, record.outcome, id)) return std::nullopt;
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
  if (!db.Open(file, OpenMode::ReadWrite, busyWait)) {
    return failed(db.Error(), db.ErrorIsDamage());
  }
  // A file that passed the check at an earlier start is not read whole again.
  const std::optional<std::string> firstUuid =
      quickCheck ? FirstRecordUuid(db) : std::optional<std::string>();
  const QuickCheckNote note =
      firstUuid ? ReadQuickCheckNote(file, *firstUuid) : QuickCheckNote::Absent;
  const bool checking = quickCheck && note == QuickCheckNote::Absent;
  const SchemaResult schema = PrepareForWriting(db, checking);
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
  if (checking && firstUuid) WriteQuickCheckNote(file, *firstUuid);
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
