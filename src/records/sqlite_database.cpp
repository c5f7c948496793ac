/*
 * Turns SQLite's C calls into bools and values, with the last failure kept on the connection. A
 * statement reports through its database's Check, so an error from a prepare, bind or step is read
 * from the SqliteDatabase and not from the statement. A statement is prepared by its constructor,
 * bound, stepped with Next until Done, and Reset before it is used again. It holds a reference to
 * its database, which therefore has to outlive it.
 */
#include "records/sqlite_database.h"

#include <sqlite3.h>

#include <chrono>

namespace station::records {

namespace {

// A writer that holds the file (the station saving while the tool reads, or two stations on one
// shared folder) is waited for this long before the call gives up with "database is locked".
constexpr std::chrono::milliseconds kBusyWait{5000};

}  // namespace

SqliteDatabase::~SqliteDatabase() {
  // Every statement has been finalized by its owner: closing cannot be refused.
  if (db_ != nullptr) static_cast<void>(sqlite3_close(db_));
}

// Success leaves an earlier failure in place, so the kept code and message describe a call only
// when that call returned false.
bool SqliteDatabase::Check(int code) {
  if (code == SQLITE_OK || code == SQLITE_ROW || code == SQLITE_DONE) return true;
  // The low byte of an extended code is its primary code: 267, a form of SQLITE_CORRUPT, becomes
  // 11, the value ErrorIsDamage compares with.
  errorCode_ = code & 0xFF;
  error_ = db_ != nullptr ? sqlite3_errmsg(db_) : sqlite3_errstr(code);
  return false;
}

bool SqliteDatabase::Open(const std::string& path, OpenMode mode) {
  const int flags = mode == OpenMode::ReadWrite ? (SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE)
                                                : SQLITE_OPEN_READONLY;
  // NOMUTEX drops the connection's own lock, so two threads must not use it at the same time.
  const int code = sqlite3_open_v2(path.c_str(), &db_, flags | SQLITE_OPEN_NOMUTEX, nullptr);
  if (code != SQLITE_OK) {
    errorCode_ = code & 0xFF;
    // The message belongs to the connection, so it is copied before the close below.
    error_ = db_ != nullptr ? sqlite3_errmsg(db_) : sqlite3_errstr(code);
    // A connection is handed back even when opening failed; it is released at once.
    static_cast<void>(sqlite3_close(db_));
    db_ = nullptr;
    return false;
  }
  return Check(sqlite3_busy_timeout(db_, static_cast<int>(kBusyWait.count())));
}

bool SqliteDatabase::Execute(std::string_view sql) {
  // sqlite3_exec reads up to a terminating zero, which a string_view need not have.
  const std::string text(sql);
  char* message = nullptr;
  const int code = sqlite3_exec(db_, text.c_str(), nullptr, nullptr, &message);
  sqlite3_free(message);  // the same text stays available from sqlite3_errmsg
  return Check(code);
}

std::int64_t SqliteDatabase::LastInsertId() const {
  return sqlite3_last_insert_rowid(db_);
}

bool SqliteDatabase::ErrorIsDamage() const {
  return errorCode_ == SQLITE_NOTADB || errorCode_ == SQLITE_CORRUPT;
}

SqliteStatement::SqliteStatement(SqliteDatabase& database, std::string_view sql)
    : database_(database) {
  // When this fails statement_ stays null, and later binds and steps return false without
  // replacing the kept error.
  database_.Check(sqlite3_prepare_v2(database_.db_, sql.data(), static_cast<int>(sql.size()),
                                     &statement_, nullptr));
}

SqliteStatement::~SqliteStatement() {
  // The result repeats the statement's last failure, which was already reported.
  static_cast<void>(sqlite3_finalize(statement_));
}

bool SqliteStatement::Bind(int index, std::int64_t value) {
  return Prepared() && database_.Check(sqlite3_bind_int64(statement_, index, value));
}

bool SqliteStatement::Bind(int index, const std::string& text) {
  // SQLITE_TRANSIENT makes SQLite copy the bytes, so a caller may pass a temporary that is gone
  // before the step.
  return Prepared() &&
         database_.Check(sqlite3_bind_text(statement_, index, text.data(),
                                           static_cast<int>(text.size()), SQLITE_TRANSIENT));
}

bool SqliteStatement::BindBlob(int index, const std::string& bytes) {
  return Prepared() &&
         database_.Check(sqlite3_bind_blob(statement_, index, bytes.data(),
                                           static_cast<int>(bytes.size()), SQLITE_TRANSIENT));
}

bool SqliteStatement::BindNull(int index) {
  return Prepared() && database_.Check(sqlite3_bind_null(statement_, index));
}

SqliteStatement::Step SqliteStatement::Next() {
  if (!Prepared()) return Step::Failed;
  const int code = sqlite3_step(statement_);
  if (code == SQLITE_ROW) return Step::Row;
  if (code == SQLITE_DONE) return Step::Done;
  database_.Check(code);
  return Step::Failed;
}

bool SqliteStatement::Run() {
  return Next() == Step::Done;
}

bool SqliteStatement::Reset() {
  // A reset alone keeps the old bindings; clearing turns each parameter back into NULL.
  return Prepared() && database_.Check(sqlite3_reset(statement_)) &&
         database_.Check(sqlite3_clear_bindings(statement_));
}

bool SqliteStatement::IsNull(int column) const {
  return sqlite3_column_type(statement_, column) == SQLITE_NULL;
}

std::int64_t SqliteStatement::Int(int column) const {
  return sqlite3_column_int64(statement_, column);
}

std::string SqliteStatement::Text(int column) const {
  // Read as a blob with its length, the value keeps any zero bytes inside it.
  const void* bytes = sqlite3_column_blob(statement_, column);
  const int size = sqlite3_column_bytes(statement_, column);
  if (bytes == nullptr || size <= 0) return {};
  return std::string(static_cast<const char*>(bytes), static_cast<std::size_t>(size));
}

std::optional<std::int64_t> SqliteStatement::OptionalInt(int column) const {
  if (IsNull(column)) return std::nullopt;
  return Int(column);
}

std::optional<std::string> SqliteStatement::OptionalText(int column) const {
  if (IsNull(column)) return std::nullopt;
  return Text(column);
}

}  // namespace station::records
