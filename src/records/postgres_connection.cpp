/*
 * Wraps one libpq connection: opens it, runs statements and hands back results as owned rows. Open
 * parses the string, keeps its password for Fail to mask, connects, then makes the cancel handle.
 * Query is the one path for statements; Execute and PgTransaction go through it. Failures reach
 * error_ through Fail and a later success does not clear it, so read Error() only after a call has
 * failed. The cancel handle has its own mutex because CancelRunning may come from another thread
 * while Query waits; conn_ has no such guard.
 */
#include "records/postgres_connection.h"

#include <libpq-fe.h>

#include <cstdlib>
#include <cstring>

namespace station::records {

namespace {

// Parsed keyword/value pairs of a connection string or URI; empty when libpq cannot read it.
class ConnectionParts {
 public:
  explicit ConnectionParts(const std::string& connection)
      : options_(PQconninfoParse(connection.c_str(), &error_)) {}
  ~ConnectionParts() {
    if (options_ != nullptr) PQconninfoFree(options_);
    if (error_ != nullptr) PQfreemem(error_);
  }
  ConnectionParts(const ConnectionParts&) = delete;
  ConnectionParts& operator=(const ConnectionParts&) = delete;

  bool Read() const { return options_ != nullptr; }
  std::optional<std::string> Value(const char* keyword) const {
    for (const PQconninfoOption* option = options_; option != nullptr && option->keyword != nullptr;
         ++option) {
      // libpq lists its known keywords and leaves val null for those the string does not set, so
      // these read as absent.
      if (std::strcmp(option->keyword, keyword) == 0 && option->val != nullptr) return option->val;
    }
    return std::nullopt;
  }

 private:
  // Declared before options_ so that it is already null when PQconninfoParse writes to it; in the
  // other order its initializer would run afterwards and lose the message.
  char* error_ = nullptr;
  PQconninfoOption* options_ = nullptr;
};

// libpq's messages end in a newline and may run over several lines: one line.
std::string OneLine(const char* message) {
  std::string line = message != nullptr ? message : "";
  while (!line.empty() && (line.back() == '\n' || line.back() == ' ')) line.pop_back();
  std::string joined;
  for (const char ch : line) {
    if (ch == '\n') {
      joined += "; ";
    } else if (ch != '\t' && (ch != ' ' || joined.empty() || joined.back() != ' ')) {
      joined += ch;  // libpq indents its second lines with a tab
    }
  }
  line = std::move(joined);
  return line.empty() ? std::string("the server gave no reason") : line;
}

}  // namespace

std::string ShownServer(const std::string& connection) {
  const ConnectionParts parts(connection);
  if (!parts.Read()) return "(a connection string libpq cannot read)";
  std::string shown;
  // Only these keywords are shown, so the password stays out without being searched for.
  for (const char* keyword : {"host", "hostaddr", "port", "dbname", "user"}) {
    const auto value = parts.Value(keyword);
    if (!value || value->empty()) continue;
    if (!shown.empty()) shown += ' ';
    shown += keyword;
    shown += '=';
    shown += *value;
  }
  return shown.empty() ? std::string("(the server libpq's defaults name)") : shown;
}

std::optional<std::string> ConnectionPassword(const std::string& connection) {
  const ConnectionParts parts(connection);
  auto password = parts.Value("password");
  // An empty password counts as none: Fail would find an empty string at every position and never
  // finish replacing it.
  if (password && password->empty()) return std::nullopt;
  return password;
}

PgRows::PgRows(pg_result* result) : result_(result) {}

PgRows::~PgRows() {
  if (result_ != nullptr) PQclear(result_);
}

PgRows::PgRows(PgRows&& other) noexcept : result_(other.result_) {
  other.result_ = nullptr;
}

PgRows& PgRows::operator=(PgRows&& other) noexcept {
  if (this != &other) {
    if (result_ != nullptr) PQclear(result_);
    result_ = other.result_;
    other.result_ = nullptr;
  }
  return *this;
}

int PgRows::Count() const {
  return result_ != nullptr ? PQntuples(result_) : 0;
}

bool PgRows::IsNull(int row, int column) const {
  return PQgetisnull(result_, row, column) != 0;
}

// A NULL column gives an empty string here and 0 in Int; the Optional getters keep NULL apart from
// those values.
std::string PgRows::Text(int row, int column) const {
  return std::string(PQgetvalue(result_, row, column),
                     static_cast<std::size_t>(PQgetlength(result_, row, column)));
}

std::int64_t PgRows::Int(int row, int column) const {
  return IsNull(row, column) ? 0 : std::strtoll(PQgetvalue(result_, row, column), nullptr, 10);
}

std::optional<std::int64_t> PgRows::OptionalInt(int row, int column) const {
  if (IsNull(row, column)) return std::nullopt;
  return Int(row, column);
}

std::optional<std::string> PgRows::OptionalText(int row, int column) const {
  if (IsNull(row, column)) return std::nullopt;
  return Text(row, column);
}

std::string PgRows::Bytes(int row, int column) const {
  std::size_t length = 0;
  // Results are in text form, so a bytea arrives escaped; libpq decodes it into its own buffer,
  // which must go back through PQfreemem.
  unsigned char* bytes = PQunescapeBytea(
      reinterpret_cast<const unsigned char*>(PQgetvalue(result_, row, column)), &length);
  if (bytes == nullptr) return {};
  std::string data(reinterpret_cast<const char*>(bytes), length);
  PQfreemem(bytes);
  return data;
}

PostgresConnection::~PostgresConnection() {
  Close();
}

void PostgresConnection::Fail(const std::string& message) {
  error_ = message;
  // A server or libpq may quote the connection string back: the password never goes further.
  if (password_) {
    for (std::size_t at = error_.find(*password_); at != std::string::npos;
         at = error_.find(*password_, at)) {
      error_.replace(at, password_->size(), "***");
    }
  }
}

bool PostgresConnection::Open(const std::string& connection) {
  Close();
  if (!ConnectionParts(connection).Read()) {
    // libpq's reason may quote the string, password and all: the reason is given without it.
    Fail("not a connection string or URI that libpq can read");
    return false;
  }
  // Set before connecting, so that Fail can already mask it in the message of a failed connection.
  password_ = ConnectionPassword(connection);
  // The string's own settings come after these defaults, and win.
  const char* keywords[] = {"connect_timeout", "application_name", "dbname", nullptr};
  const char* values[] = {"5", "fast-production-test", connection.c_str(), nullptr};
  // The 1 lets libpq expand dbname as a whole connection string or URI.
  conn_ = PQconnectdbParams(keywords, values, 1);
  if (conn_ == nullptr) {
    Fail("out of memory");
    return false;
  }
  if (PQstatus(conn_) != CONNECTION_OK) {
    // The message belongs to conn_, so it is copied before PQfinish; a failed connection is still
    // an object to be finished.
    Fail(OneLine(PQerrorMessage(conn_)));
    PQfinish(conn_);
    conn_ = nullptr;
    return false;
  }
  // The server's notices (a NOTICE of "IF NOT EXISTS") are not the station's lines.
  PQsetNoticeProcessor(
      conn_, [](void*, const char*) {}, nullptr);
  std::lock_guard lock(cancelMutex_);
  cancel_ = PQgetCancel(conn_);
  return true;
}

bool PostgresConnection::IsOpen() const {
  return conn_ != nullptr && PQstatus(conn_) == CONNECTION_OK;
}

void PostgresConnection::Close() {
  {
    // Waits for a CancelRunning in progress, which holds the lock throughout PQcancel, so the
    // handle is not freed while in use.
    std::lock_guard lock(cancelMutex_);
    if (cancel_ != nullptr) PQfreeCancel(cancel_);
    cancel_ = nullptr;
  }
  if (conn_ != nullptr) PQfinish(conn_);
  conn_ = nullptr;
}

void PostgresConnection::CancelRunning() {
  std::lock_guard lock(cancelMutex_);
  if (cancel_ == nullptr) return;
  char ignored[256];
  // A cancel that does not reach the server changes nothing: the query ends as it would have.
  static_cast<void>(PQcancel(cancel_, ignored, sizeof ignored));
}

bool PostgresConnection::Execute(const std::string& sql) {
  return Query(sql).has_value();
}

std::optional<PgRows> PostgresConnection::Query(const std::string& sql,
                                                const std::vector<PgParam>& params) {
  if (conn_ == nullptr) {
    Fail("not connected");
    return std::nullopt;
  }
  std::vector<const char*> values;
  std::vector<int> lengths;
  std::vector<int> formats;
  for (const PgParam& param : params) {
    // Points into params, which outlives the call; a null pointer means SQL NULL. Lengths count
    // only for format 1 (bytes), as libpq reads text up to its terminating zero.
    values.push_back(param.value ? param.value->data() : nullptr);
    lengths.push_back(param.value ? static_cast<int>(param.value->size()) : 0);
    formats.push_back(param.bytes ? 1 : 0);
  }
  // PQexec takes several statements at once, which Execute needs; PQexecParams takes one. The
  // final 0 asks for results in text form, as PgRows reads them.
  pg_result* raw = params.empty()
                       ? PQexec(conn_, sql.c_str())
                       : PQexecParams(conn_, sql.c_str(), static_cast<int>(params.size()), nullptr,
                                      values.data(), lengths.data(), formats.data(), 0);
  // Takes ownership before the status is checked, so a failed result is cleared on return too; raw
  // stays readable until then.
  PgRows rows(raw);
  const ExecStatusType status = raw != nullptr ? PQresultStatus(raw) : PGRES_FATAL_ERROR;
  if (status == PGRES_COMMAND_OK || status == PGRES_TUPLES_OK) return rows;
  Fail(OneLine(raw != nullptr ? PQresultErrorMessage(raw) : PQerrorMessage(conn_)));
  // The result had no message, but the connection may have one. The comparison depends on
  // OneLine's exact fallback text.
  if (error_ == "the server gave no reason") Fail(OneLine(PQerrorMessage(conn_)));
  return std::nullopt;
}

PgTransaction::~PgTransaction() {
  // A rollback that fails leaves nothing to do: the server drops an open transaction with its
  // connection.
  if (open_) static_cast<void>(connection_.Execute("ROLLBACK"));
}

bool PgTransaction::Begin() {
  // A failed BEGIN leaves open_ false, and the destructor then sends nothing.
  open_ = connection_.Execute("BEGIN");
  return open_;
}

bool PgTransaction::Commit() {
  // Cleared before the COMMIT is sent, so the destructor adds no ROLLBACK after it, whatever the
  // outcome.
  open_ = false;
  return connection_.Execute("COMMIT");
}

}  // namespace station::records
