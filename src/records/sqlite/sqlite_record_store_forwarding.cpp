// The SQLite store's side of forwarding records to the server: which are not sent yet, and the
// marks of those that are.
#include "records/sqlite/record_schema.h"
#include "records/sqlite/sqlite_record_store.h"

namespace station::records {

namespace {

// Opens the current file for writing, brought to the current schema; the failure, else empty.
std::string OpenForMarks(SqliteDatabase& db, const std::filesystem::path& file,
                         std::chrono::milliseconds busyWait) {
  std::error_code ignored;
  // Tested first because a ReadWrite open would create the missing file. With an error code passed
  // in, a path that cannot be examined counts as missing and nothing is thrown.
  if (!std::filesystem::is_regular_file(file, ignored)) return file.string() + ": no such file";
  if (!db.Open(file, OpenMode::ReadWrite, busyWait)) return file.string() + ": " + db.Error();
  const SchemaResult schema = PrepareForWriting(db);
  if (schema.check == SchemaCheck::Failed) return file.string() + ": " + schema.error;
  return {};
}

// Settles both the side of the bound that is searched and the sort order, so that the limit keeps
// the records nearest the bound.
enum class Direction { OldestFirst, NewestFirst };

// The numbers of unsent records beyond `bound` (after it oldest first, before it newest first), at
// most `limit`.
StoreResult<std::vector<std::int64_t>> SelectUnforwarded(const std::filesystem::path& file,
                                                         std::chrono::milliseconds busyWait,
                                                         Direction direction, std::int64_t bound,
                                                         std::int64_t limit) {
  using Result = StoreResult<std::vector<std::int64_t>>;
  // Declared before the statement, so that it is destroyed after it: the statement must be
  // finalized before the connection closes.
  SqliteDatabase db;
  if (const std::string failure = OpenForMarks(db, file, busyWait); !failure.empty()) {
    return Result::Failure(StoreProblem::Unusable, failure);
  }
  const bool oldest = direction == Direction::OldestFirst;
  // The bound itself is left out. With 3, 5, 8 and 9 unsent and a limit of 2, oldest first after 3
  // gives 5, 8, and newest first before 9 gives 8, 5.
  SqliteStatement select(db, std::string("SELECT r.id FROM runs r WHERE r.id ") +
                                 (oldest ? ">" : "<") +
                                 " ? AND NOT EXISTS (SELECT 1 FROM forwarded f WHERE f.run_id = "
                                 "r.id) ORDER BY r.id" +
                                 (oldest ? "" : " DESC") + " LIMIT ?");
  std::vector<std::int64_t> ids;
  // Also catches a SELECT that could not be prepared: Bind is then false, and db.Error() still
  // holds the reason.
  if (!select.Bind(1, bound) || !select.Bind(2, limit)) {
    return Result::Failure(StoreProblem::Unusable, file.string() + ": " + db.Error());
  }
  for (;;) {
    const SqliteStatement::Step step = select.Next();
    if (step == SqliteStatement::Step::Done) break;
    if (step == SqliteStatement::Step::Failed) {
      // Numbers already collected are dropped, so a caller never takes a partial list for a full
      // one.
      return Result::Failure(StoreProblem::Unusable, file.string() + ": " + db.Error());
    }
    ids.push_back(select.Int(0));
  }
  return Result::Success(std::move(ids));
}

}  // namespace

StoreResult<std::vector<std::int64_t>> SqliteRecordStore::Unforwarded(std::int64_t after,
                                                                      std::int64_t limit) {
  // The last number returned can serve as the next call's `after`, which walks through the records
  // in batches.
  return SelectUnforwarded(current_, options_.busyWait, Direction::OldestFirst, after, limit);
}

StoreResult<std::vector<std::int64_t>> SqliteRecordStore::UnforwardedBefore(std::int64_t before,
                                                                            std::int64_t limit) {
  return SelectUnforwarded(current_, options_.busyWait, Direction::NewestFirst, before, limit);
}

StoreResult<std::int64_t> SqliteRecordStore::NewestRecord() {
  using Result = StoreResult<std::int64_t>;
  SqliteDatabase db;
  if (const std::string failure = OpenForMarks(db, current_, options_.busyWait); !failure.empty()) {
    return Result::Failure(StoreProblem::Unusable, failure);
  }
  SqliteStatement select(db, "SELECT coalesce(max(id), 0) FROM runs");
  // max without GROUP BY gives one row even for an empty table, with NULL that coalesce turns into
  // 0, so anything but a row is a failure.
  if (select.Next() != SqliteStatement::Step::Row) {
    return Result::Failure(StoreProblem::Unusable, current_.string() + ": " + db.Error());
  }
  return Result::Success(select.Int(0));
}

StoreResult<bool> SqliteRecordStore::MarkForwarded(const std::vector<std::int64_t>& ids) {
  using Result = StoreResult<bool>;
  SqliteDatabase db;
  if (const std::string failure = OpenForMarks(db, current_, options_.busyWait); !failure.empty()) {
    return Result::Failure(StoreProblem::Unusable, failure);
  }
  // Declared between the connection and the statement: on leaving, the statement is finalized
  // first, then an open transaction rolls back, then the connection closes.
  Transaction transaction(db);
  SqliteStatement mark(db, "INSERT OR IGNORE INTO forwarded (run_id) VALUES (?)");
  bool marked = transaction.Begin();
  for (const std::int64_t id : ids) {
    // After the first failure the rest is skipped, which keeps that failure's message. Reset is
    // needed in each round, as SQLite refuses to bind a statement that has been stepped and not
    // reset.
    marked = marked && mark.Bind(1, id) && mark.Run() && mark.Reset();
  }
  // Either all the marks are stored or none. An empty list commits an empty transaction and
  // succeeds.
  if (!marked || !transaction.Commit()) {
    return Result::Failure(StoreProblem::Unusable, current_.string() + ": " + db.Error());
  }
  return Result::Success(true);
}

}  // namespace station::records
