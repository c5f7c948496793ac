/*
 * Carries out the connection, statement and transaction calls on SQLite's C functions, which are
 * reached through the table that LoadedSqlite gives. Result codes pass through Check, which turns
 * them into true or false and keeps the code and message of a failure in the connection.
 * Statements and transactions hold a reference to their SqliteDatabase and report there too, so it
 * must outlive them, and a later failure replaces an earlier one.
 */
#include "records/sqlite/sqlite_database.h"

#include <cstdio>

#include "records/sqlite/sqlite_functions.h"

namespace station::records {

namespace {

using namespace sqlite;

// Used only once a connection is open, which needs SQLite loaded.
const Functions& Api() {
  // The pointers in the table are null when SQLite could not be loaded, so Open and the statement
  // constructor ask SqliteMissing before they come here.
  return LoadedSqlite().functions;
}

// "file:" URI of a path, for the immutable flag: '%', '?' and '#' escaped.
std::string FileUri(const std::string& path) {
  // '%' is escaped too, or SQLite would decode a "%41" in a file's name to "A". For example,
  // /data/run#1.sqlite becomes file:/data/run%231.sqlite?immutable=1.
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

// SQLite hands out zeroed memory on a group's first row and the same memory on later ones, so the
// OR starts from 0 and builds up. Rows 5, NULL, 2 give 5, 5, 7.
void BitOrStep(sqlite3_context* context, int, sqlite3_value** values) {
  auto* total = static_cast<Int64*>(Api().aggregate_context(context, sizeof(Int64)));
  if (total != nullptr && Api().value_type(values[0]) != kNull) {
    *total |= Api().value_int64(values[0]);
  }
}

void BitOrFinal(sqlite3_context* context) {
  // Size 0 asks for the group's memory without allocating any: a group that had no rows gets null
  // here, and the result is 0.
  const auto* total = static_cast<Int64*>(Api().aggregate_context(context, 0));
  Api().result_int64(context, total != nullptr ? *total : 0);
}

}  // namespace

SqliteDatabase::~SqliteDatabase() {
  Close();
}

void SqliteDatabase::Close() {
  // Every statement has been finalized by its owner: closing cannot be refused.
  if (db_ != nullptr) static_cast<void>(Api().close(db_));
  // Null makes a second Close, such as the destructor's after an explicit one, do nothing.
  db_ = nullptr;
}

bool SqliteDatabase::Check(int code) {
  if (code == kOk || code == kRow || code == kDone) return true;
  // The low byte of an extended code is its primary code: 264 (0x108) is kept as 8, kReadOnly, so
  // the ErrorIs... tests need to know primary codes only. A success returns earlier and leaves the
  // last failure in place.
  errorCode_ = code & 0xFF;
  // The message is copied, because SQLite may overwrite its own text on the next call. Without a
  // connection, only the general text for the code is to be had.
  error_ = db_ != nullptr ? Api().errmsg(db_) : Api().errstr(code);
  return false;
}

bool SqliteDatabase::SqliteMissing() {
  const auto& problem = LoadedSqlite().problem;
  if (!problem) return false;
  errorCode_ = kError;
  error_ = *problem;
  return true;
}

bool SqliteDatabase::Open(const std::filesystem::path& file, OpenMode mode,
                          std::chrono::milliseconds busyWait) {
  if (SqliteMissing()) return false;
  // SQLite takes file names in UTF-8 on every system; on Windows a path's narrow string would be
  // in the system's code page instead.
  const std::u8string utf8 = file.u8string();
  const std::string path(utf8.begin(), utf8.end());
  int flags = kOpenReadOnly;
  std::string name = path;
  // Replaces the read-only flag instead of adding to it: SQLite takes one or the other.
  if (mode == OpenMode::ReadWrite) flags = kOpenReadWrite | kOpenCreate;
  if (mode == OpenMode::Immutable) {
    // Without this flag SQLite would take the whole URI for a plain file name.
    flags |= kOpenUri;
    name = FileUri(path);
  }
  // With kOpenNoMutex SQLite does not serialize calls on the connection, so two threads must not
  // use it at the same time.
  const int code = Api().open_v2(name.c_str(), &db_, flags | kOpenNoMutex, nullptr);
  if (code != kOk) {
    errorCode_ = code & 0xFF;
    // Read before the close below, which releases the connection that holds the message.
    error_ = db_ != nullptr ? Api().errmsg(db_) : Api().errstr(code);
    // A connection is handed back even when opening failed; it is released at once.
    static_cast<void>(Api().close(db_));
    db_ = nullptr;
    return false;
  }
  busyWait_ = busyWait;
  // When either step fails, Open returns false with the connection still held, until Close or the
  // destructor releases it.
  return Check(Api().busy_timeout(db_, static_cast<int>(busyWait.count()))) &&
         Check(Api().create_function_v2(db_, "bit_or", 1, kUtf8 | kDeterministic | kInnocuous,
                                        nullptr, nullptr, BitOrStep, BitOrFinal, nullptr));
}

bool SqliteDatabase::Execute(std::string_view sql) {
  // exec needs a terminating null, which a string_view does not promise.
  const std::string text(sql);
  char* message = nullptr;
  const int code = Api().exec(db_, text.c_str(), nullptr, nullptr, &message);
  Api().free(message);  // the same text stays available from sqlite3_errmsg
  return Check(code);
}

std::int64_t SqliteDatabase::LastInsertId() const {
  return Api().last_insert_rowid(db_);
}

bool SqliteDatabase::ErrorIsDamage() const {
  return errorCode_ == kNotADb || errorCode_ == kCorrupt;
}

bool SqliteDatabase::ErrorIsNoWriting() const {
  // kCantOpen is also what SQLite reports for a missing file that it may not create, so that case
  // counts here as well.
  return errorCode_ == kCantOpen || errorCode_ == kReadOnly || errorCode_ == kPerm ||
         errorCode_ == kAuth;
}

bool SqliteDatabase::ErrorIsBusy() const {
  return errorCode_ == kBusy;
}

Transaction::~Transaction() {
  // A failure before the commit is the one reported; the rollback's own result adds nothing.
  if (open_) static_cast<void>(db_.Execute("ROLLBACK"));
}

bool Transaction::Begin() {
  // After a failed BEGIN there is nothing to roll back, and open_ stays false for the destructor.
  open_ = db_.Execute("BEGIN IMMEDIATE");
  return open_;
}

bool Transaction::Commit() {
  // A COMMIT that fails, for instance because the file is busy, leaves open_ true, so the
  // destructor still rolls back.
  if (!open_ || !db_.Execute("COMMIT")) return false;
  open_ = false;
  return true;
}

int SqliteStatement::ParameterIndex(const char* name) const {
  // SQLite's parameter numbers start at 1, which leaves 0 to mean that no such name was found.
  return statement_ != nullptr ? Api().bind_parameter_index(statement_, name) : 0;
}

SqliteStatement::SqliteStatement(SqliteDatabase& database, std::string_view sql)
    : database_(database) {
  if (database_.SqliteMissing()) return;
  // Only the first statement in `sql` is compiled. On failure statement_ stays null and the
  // connection keeps the reason, which later Bind and Next calls leave as it is.
  database_.Check(Api().prepare_v2(database_.db_, sql.data(), static_cast<int>(sql.size()),
                                   &statement_, nullptr));
}

SqliteStatement::~SqliteStatement() {
  // The result repeats the statement's last failure, which was already reported.
  if (statement_ != nullptr) static_cast<void>(Api().finalize(statement_));
}

bool SqliteStatement::Bind(int index, std::int64_t value) {
  return Prepared() && database_.Check(Api().bind_int64(statement_, index, value));
}

bool SqliteStatement::Bind(int index, const std::string& text) {
  // data() is not null even for an empty string, so "" is bound as empty text and not as NULL.
  return Prepared() && database_.Check(Api().bind_text(statement_, index, text.data(),
                                                       static_cast<int>(text.size()), Transient()));
}

bool SqliteStatement::BindBlob(int index, const std::string& bytes) {
  return Prepared() &&
         database_.Check(Api().bind_blob(statement_, index, bytes.data(),
                                         static_cast<int>(bytes.size()), Transient()));
}

bool SqliteStatement::BindNull(int index) {
  return Prepared() && database_.Check(Api().bind_null(statement_, index));
}

SqliteStatement::Step SqliteStatement::Next() {
  if (!Prepared()) return Step::Failed;
  const int code = Api().step(statement_);
  // The row's columns can be read until the next Next or Reset.
  if (code == kRow) return Step::Row;
  if (code == kDone) return Step::Done;
  database_.Check(code);
  return Step::Failed;
}

bool SqliteStatement::Run() {
  // A statement that yields a row makes this false although no error is kept.
  return Next() == Step::Done;
}

bool SqliteStatement::Reset() {
  // SQLite's reset repeats the failure of the last step, so Reset is false after a failed Next.
  // Cleared parameters read as NULL until bound again.
  return Prepared() && database_.Check(Api().reset(statement_)) &&
         database_.Check(Api().clear_bindings(statement_));
}

bool SqliteStatement::IsNull(int column) const {
  return Api().column_type(statement_, column) == kNull;
}

std::int64_t SqliteStatement::Int(int column) const {
  return Api().column_int64(statement_, column);
}

std::string SqliteStatement::Text(int column) const {
  // The bytes are fetched before their size, as SQLite advises, since fetching may convert the
  // value. Taking the size from SQLite keeps null bytes inside the text.
  const void* bytes = Api().column_blob(statement_, column);
  const int size = Api().column_bytes(statement_, column);
  if (bytes == nullptr || size <= 0) return {};
  return std::string(static_cast<const char*>(bytes), static_cast<std::size_t>(size));
}

std::optional<std::int64_t> SqliteStatement::OptionalInt(int column) const {
  // Int gives 0 for NULL, so only this test tells a stored 0 from a missing value.
  if (IsNull(column)) return std::nullopt;
  return Int(column);
}

std::optional<std::string> SqliteStatement::OptionalText(int column) const {
  if (IsNull(column)) return std::nullopt;
  return Text(column);
}

}  // namespace station::records
