#include "records/server/postgres_connection.h"

#include <libpq-fe.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>

#include "records/shown_text.h"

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
      if (std::strcmp(option->keyword, keyword) == 0 && option->val != nullptr) return option->val;
    }
    return std::nullopt;
  }

 private:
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

using Clock = std::chrono::steady_clock;

// A connection string's connect_timeout, for the whole connection: libpq leaves the timing of
// PQconnectPoll to its caller. As libpq reads it: whole seconds, 2 at least, none for 0 or less.
std::optional<std::chrono::milliseconds> ConnectLimit(const ConnectionParts& parts) {
  const auto given = parts.Value("connect_timeout");
  if (!given || given->empty()) return std::chrono::seconds(5);
  const long seconds = std::strtol(given->c_str(), nullptr, 10);
  if (seconds <= 0) return std::nullopt;
  return std::chrono::seconds(std::max(seconds, 2L));
}

Clock::time_point After(std::optional<std::chrono::milliseconds> limit) {
  return limit ? Clock::now() + *limit : Clock::time_point::max();
}

std::string Seconds(std::chrono::milliseconds limit) {
  const auto whole = limit.count() / 1000;
  const auto tenths = (limit.count() % 1000) / 100;
  // Built up in place: GCC 12 misreads a literal plus a temporary at -O3.
  std::string text = std::to_string(whole);
  if (tenths != 0) {
    text += '.';
    text += std::to_string(tenths);
  }
  text += " s";
  return text;
}

// Only to notice EndBy from another thread: the socket wait is cut in slices this long.
constexpr std::chrono::milliseconds kEndCheck{50};

}  // namespace

std::string ShownServer(const std::string& connection) {
  const ConnectionParts parts(connection);
  if (!parts.Read()) return kUnreadableConnection;
  std::string shown;
  for (const char* keyword : {"host", "hostaddr", "port", "dbname", "user"}) {
    const auto value = parts.Value(keyword);
    if (!value || value->empty()) continue;
    if (!shown.empty()) shown += ' ';
    shown += keyword;
    shown += '=';
    shown += EscapeControls(*value);
  }
  return shown.empty() ? std::string("(the server libpq's defaults name)") : shown;
}

std::string WithPassword(const std::string& connection, const std::string& password) {
  PQconninfoOption* options = PQconninfoParse(connection.c_str(), nullptr);
  if (options == nullptr) return connection;
  // libpq's quoting: a value in single quotes, a quote or backslash in it after a backslash.
  const auto pair = [](const char* keyword, const std::string& value) {
    std::string text = keyword;
    text += "='";
    for (const char ch : value) {
      if (ch == '\'' || ch == '\\') text += '\\';
      text += ch;
    }
    text += '\'';
    return text;
  };
  std::string given;
  bool hasPassword = false;
  for (const PQconninfoOption* option = options; option->keyword != nullptr; ++option) {
    if (option->val == nullptr) continue;
    if (std::strcmp(option->keyword, "password") == 0 && *option->val != '\0') hasPassword = true;
    if (!given.empty()) given += ' ';
    given += pair(option->keyword, option->val);
  }
  PQconninfoFree(options);
  if (hasPassword) return connection;
  if (!given.empty()) given += ' ';
  return given + pair("password", password);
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
  // A server or libpq may quote the connection string back: its password never goes further,
  // nor a control character of whatever it quotes.
  error_ = EscapeControls(MaskPasswords(message));
  errorState_.clear();
}

void PostgresConnection::EndBy(Clock::time_point time) {
  endBy_ = time.time_since_epoch().count();
}

PostgresConnection::Waited PostgresConnection::Await(SocketDirection direction,
                                                     Clock::time_point until,
                                                     const std::string& limit) {
  for (;;) {
    const Clock::time_point end{Clock::duration(endBy_.load())};
    const Clock::time_point now = Clock::now();
    std::optional<std::string> reason;
    if (now >= end) {
      reason = "given up: out of time";
    } else if (now >= until) {
      reason = "no answer from the server within " + limit;
    } else {
      switch (WaitForSocket(PQsocket(conn_), direction, std::min({until, end, now + kEndCheck}))) {
        case SocketWait::Ready:
          return Waited::Ready;
        case SocketWait::TimedOut:
          continue;
        case SocketWait::Failed:
          reason = OneLine(PQerrorMessage(conn_));
          break;
      }
    }
    Fail(*reason);
    Close();
    return Waited::Failed;
  }
}

bool PostgresConnection::Open(const std::string& connection) {
  Close();
  const ConnectionParts parts(connection);
  if (!parts.Read()) {
    // libpq's reason may quote the string, password and all: the reason is given without it.
    Fail("not a connection string or URI that libpq can read");
    return false;
  }
  const auto limit = ConnectLimit(parts);
  const Clock::time_point until = After(limit);
  // The string's own settings come after these defaults, and win.
  const char* keywords[] = {"connect_timeout", "application_name", "dbname", nullptr};
  const char* values[] = {"5", "fast-production-test", connection.c_str(), nullptr};
  conn_ = PQconnectStartParams(keywords, values, 1);
  if (conn_ == nullptr) {
    Fail("out of memory");
    return false;
  }
  // The socket may change between polls (another address, another host): it is read each time.
  for (PostgresPollingStatusType polling = PGRES_POLLING_WRITING; polling != PGRES_POLLING_OK;
       polling = PQconnectPoll(conn_)) {
    if (polling == PGRES_POLLING_FAILED || PQstatus(conn_) == CONNECTION_BAD) {
      Fail(OneLine(PQerrorMessage(conn_)));
      Close();
      return false;
    }
    const auto direction =
        polling == PGRES_POLLING_READING ? SocketDirection::Read : SocketDirection::Write;
    if (Await(direction, until, limit ? Seconds(*limit) + " of connecting" : "") ==
        Waited::Failed) {
      return false;
    }
  }
  // Sending never waits either: what the socket does not take yet is flushed as it drains.
  if (PQsetnonblocking(conn_, 1) != 0) {
    Fail(OneLine(PQerrorMessage(conn_)));
    Close();
    return false;
  }
  // The server's notices (a NOTICE of "IF NOT EXISTS") are not the station's lines.
  PQsetNoticeProcessor(
      conn_, [](void*, const char*) {}, nullptr);
  return true;
}

bool PostgresConnection::IsOpen() const {
  return conn_ != nullptr && PQstatus(conn_) == CONNECTION_OK;
}

void PostgresConnection::Close() {
  // Non-blocking: the goodbye message goes if the socket takes it, and the socket is closed.
  if (conn_ != nullptr) PQfinish(conn_);
  conn_ = nullptr;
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
  const Clock::time_point until = After(answerLimit_);
  std::vector<const char*> values;
  std::vector<int> lengths;
  std::vector<int> formats;
  for (const PgParam& param : params) {
    values.push_back(param.value ? param.value->data() : nullptr);
    lengths.push_back(param.value ? static_cast<int>(param.value->size()) : 0);
    formats.push_back(param.bytes ? 1 : 0);
  }
  const int sent =
      params.empty() ? PQsendQuery(conn_, sql.c_str())
                     : PQsendQueryParams(conn_, sql.c_str(), static_cast<int>(params.size()),
                                         nullptr, values.data(), lengths.data(), formats.data(), 0);
  if (sent == 0) {
    Fail(OneLine(PQerrorMessage(conn_)));
    return std::nullopt;
  }
  return Answer(until);
}

std::optional<PgRows> PostgresConnection::Answer(Clock::time_point until) {
  const std::string limit = answerLimit_ ? Seconds(*answerLimit_) : std::string();
  // A long statement may not fit the socket at once: it goes as the server reads it, and what the
  // server says meanwhile is taken in so that neither side waits for the other.
  for (int flushed = PQflush(conn_); flushed != 0; flushed = PQflush(conn_)) {
    if (flushed < 0) {
      Fail(OneLine(PQerrorMessage(conn_)));
      Close();
      return std::nullopt;
    }
    if (Await(SocketDirection::ReadOrWrite, until, limit) == Waited::Failed) return std::nullopt;
    if (PQconsumeInput(conn_) == 0) break;  // the connection broke: PQgetResult says how
  }
  // As PQexec: the last result, or the first error (the statements after it are not run).
  std::optional<PgRows> rows;
  std::optional<std::string> error;
  std::string state;
  for (;;) {
    while (PQisBusy(conn_) != 0) {
      if (Await(SocketDirection::Read, until, limit) == Waited::Failed) return std::nullopt;
      if (PQconsumeInput(conn_) == 0 && PQstatus(conn_) != CONNECTION_BAD) {
        Fail(OneLine(PQerrorMessage(conn_)));
        Close();
        return std::nullopt;
      }
    }
    // Not busy: PQgetResult answers from what was read (a broken connection has no socket to
    // wait on), without waiting.
    pg_result* raw = PQgetResult(conn_);
    if (raw == nullptr) break;
    const ExecStatusType status = PQresultStatus(raw);
    if (status == PGRES_COMMAND_OK || status == PGRES_TUPLES_OK) {
      rows.emplace(raw);
    } else {
      if (!error) {
        error = OneLine(PQresultErrorMessage(raw));
        const char* code = PQresultErrorField(raw, PG_DIAG_SQLSTATE);
        if (code != nullptr) state = code;
      }
      PQclear(raw);
    }
  }
  if (error || !rows) {
    std::string reason = error.value_or("the server gave no reason");
    if (reason == "the server gave no reason") reason = OneLine(PQerrorMessage(conn_));
    Fail(reason);
    // What the server said about the statement, unless the connection broke since.
    if (IsOpen()) errorState_ = state;
    return std::nullopt;
  }
  return rows;
}

PgTransaction::~PgTransaction() {
  // A rollback that fails leaves nothing to do: the server drops an open transaction with its
  // connection.
  if (open_) static_cast<void>(connection_.Execute("ROLLBACK"));
}

bool PgTransaction::Begin() {
  open_ = connection_.Execute("BEGIN");
  return open_;
}

bool PgTransaction::Commit() {
  open_ = false;
  return connection_.Execute("COMMIT");
}

}  // namespace station::records
