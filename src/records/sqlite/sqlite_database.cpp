#include "records/sqlite/sqlite_database.h"

#include <sqlite3.h>

#include <cstdio>

namespace station::records {

namespace {

// "file:" URI of a path, for the immutable flag: '%', '?' and '#' escaped.
std::string FileUri(const std::string& path) {
  std::string uri = "file:";
  for (const char ch : path) {
    if (ch == '%' || ch == '?' || ch == '#') {
      char escaped[4];
      std::snprintf(escaped, sizeof escaped, "%%%02X", static_cast<unsigned char>(ch));
      uri += escaped;
    } else {
      uri += ch;
    }
  }
  return uri + "?immutable=1";
}

void BitOrStep(sqlite3_context* context, int, sqlite3_value** values) {
  auto* total =
      static_cast<sqlite3_int64*>(sqlite3_aggregate_context(context, sizeof(sqlite3_int64)));
  if (total != nullptr && sqlite3_value_type(values[0]) != SQLITE_NULL) {
    *total |= sqlite3_value_int64(values[0]);
  }
}

void BitOrFinal(sqlite3_context* context) {
  const auto* total = static_cast<sqlite3_int64*>(sqlite3_aggregate_context(context, 0));
  sqlite3_result_int64(context, total != nullptr ? *total : 0);
}

}  // namespace

SqliteDatabase::~SqliteDatabase() {
  Close();
}

void SqliteDatabase::Close() {
  // Every statement has been finalized by its owner: closing cannot be refused.
  if (db_ != nullptr) static_cast<void>(sqlite3_close(db_));
  db_ = nullptr;
}

bool SqliteDatabase::Check(int code) {
  if (code == SQLITE_OK || code == SQLITE_ROW || code == SQLITE_DONE) return true;
  errorCode_ = code & 0xFF;
  error_ = db_ != nullptr ? sqlite3_errmsg(db_) : sqlite3_errstr(code);
  return false;
}

bool SqliteDatabase::Open(const std::string& path, OpenMode mode,
                          std::chrono::milliseconds busyWait) {
  int flags = SQLITE_OPEN_READONLY;
  std::string name = path;
  if (mode == OpenMode::ReadWrite) flags = SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE;
  if (mode == OpenMode::Immutable) {
    flags |= SQLITE_OPEN_URI;
    name = FileUri(path);
  }
  const int code = sqlite3_open_v2(name.c_str(), &db_, flags | SQLITE_OPEN_NOMUTEX, nullptr);
  if (code != SQLITE_OK) {
    errorCode_ = code & 0xFF;
    error_ = db_ != nullptr ? sqlite3_errmsg(db_) : sqlite3_errstr(code);
    // A connection is handed back even when opening failed; it is released at once.
    static_cast<void>(sqlite3_close(db_));
    db_ = nullptr;
    return false;
  }
  return Check(sqlite3_busy_timeout(db_, static_cast<int>(busyWait.count()))) &&
         Check(sqlite3_create_function_v2(db_, "bit_or", 1,
                                          SQLITE_UTF8 | SQLITE_DETERMINISTIC | SQLITE_INNOCUOUS,
                                          nullptr, nullptr, BitOrStep, BitOrFinal, nullptr));
}

bool SqliteDatabase::Execute(std::string_view sql) {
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

bool SqliteDatabase::ErrorIsNoWriting() const {
  return errorCode_ == SQLITE_CANTOPEN || errorCode_ == SQLITE_READONLY ||
         errorCode_ == SQLITE_PERM || errorCode_ == SQLITE_AUTH;
}

Transaction::~Transaction() {
  // A failure before the commit is the one reported; the rollback's own result adds nothing.
  if (open_) static_cast<void>(db_.Execute("ROLLBACK"));
}

bool Transaction::Begin() {
  open_ = db_.Execute("BEGIN IMMEDIATE");
  return open_;
}

bool Transaction::Commit() {
  if (!open_ || !db_.Execute("COMMIT")) return false;
  open_ = false;
  return true;
}

int SqliteStatement::ParameterIndex(const char* name) const {
  return statement_ != nullptr ? sqlite3_bind_parameter_index(statement_, name) : 0;
}

SqliteStatement::SqliteStatement(SqliteDatabase& database, std::string_view sql)
    : database_(database) {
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
