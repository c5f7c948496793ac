// A thin owner of one libpq connection and its results. Every failure is a value: a call returns
// an empty result or false, and the connection keeps the last failure's message, with any
// password of the connection string taken out of it.
//
// Nothing here waits on the server without a deadline: libpq is driven without blocking
// (PQconnectStartParams/PQconnectPoll, PQsendQuery/PQconsumeInput/PQisBusy) and its socket is
// waited on with a deadline (socket_wait_*.cpp). A server that hangs, is paused, drops packets or
// accepts and never answers costs the caller its deadline, no more; the connection is then given
// up (closing it needs no answer from the server, unlike PQcancel, which waits for one).
#pragma once

#include <atomic>
#include <chrono>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "records/server/socket_wait.h"

struct pg_conn;
struct pg_result;

namespace station::records {

inline constexpr const char* kUnreadableConnection = "(a connection string libpq cannot read)";

// The connection string as it may be shown (in a line, a pane, a log): its parts without the
// password, control characters escaped, e.g. "host=/run/postgresql port=5432 dbname=records
// user=station"; a string that libpq cannot read is shown as kUnreadableConnection.
std::string ShownServer(const std::string& connection);

// The connection string with `password` added, for a password kept apart from it (a setting of
// its own, never on a command line): keyword=value pairs of every part the string gives, then
// password='...'. A string that gives a password of its own, or that libpq cannot read, is
// returned as it is.
std::string WithPassword(const std::string& connection, const std::string& password);

// One query parameter: text, NULL, or bytes (bytea, sent as they are).
struct PgParam {
  std::optional<std::string> value;
  bool bytes = false;

  static PgParam Text(std::string text) { return PgParam{std::move(text), false}; }
  static PgParam Number(std::int64_t number) { return PgParam{std::to_string(number), false}; }
  static PgParam Bytes(std::string data) { return PgParam{std::move(data), true}; }
  static PgParam Null() { return PgParam{}; }
};

// The rows of one statement, in text form.
class PgRows {
 public:
  PgRows() = default;
  explicit PgRows(pg_result* result);
  ~PgRows();
  PgRows(PgRows&& other) noexcept;
  PgRows& operator=(PgRows&& other) noexcept;
  PgRows(const PgRows&) = delete;
  PgRows& operator=(const PgRows&) = delete;

  int Count() const;
  bool IsNull(int row, int column) const;
  std::string Text(int row, int column) const;
  std::int64_t Int(int row, int column) const;
  std::optional<std::int64_t> OptionalInt(int row, int column) const;
  std::optional<std::string> OptionalText(int row, int column) const;
  // A bytea column's bytes.
  std::string Bytes(int row, int column) const;

 private:
  pg_result* result_ = nullptr;
};

class PostgresConnection {
 public:
  PostgresConnection() = default;
  ~PostgresConnection();
  PostgresConnection(const PostgresConnection&) = delete;
  PostgresConnection& operator=(const PostgresConnection&) = delete;

  // Connects, all of it (every host the string names) within the connection string's
  // connect_timeout, 5 s when it gives none.
  [[nodiscard]] bool Open(const std::string& connection);
  // Open and not broken: a connection the server dropped reads as closed.
  bool IsOpen() const;
  void Close();

  // Statements without parameters, separated by semicolons.
  [[nodiscard]] bool Execute(const std::string& sql);
  // One statement with $1, $2, ... bound to `params`; the rows, or nothing (the error kept).
  [[nodiscard]] std::optional<PgRows> Query(const std::string& sql,
                                            const std::vector<PgParam>& params = {});

  // How long a statement's answer is waited for before the connection is given up; none (the
  // default): as long as the server takes, up to EndBy's time.
  void SetAnswerLimit(std::optional<std::chrono::milliseconds> limit) { answerLimit_ = limit; }
  // From any thread: no wait of this connection goes on past `time` (noticed within a twentieth
  // of a second). A connection given up mid-statement leaves nothing on the server: it rolls back
  // what the connection had begun.
  void EndBy(std::chrono::steady_clock::time_point time);

  // The last failure, one line, without the password.
  const std::string& Error() const { return error_; }
  // The SQLSTATE the server gave for the last failure; empty when it gave none (the connection
  // was lost, or the failure was never the server's).
  const std::string& ErrorState() const { return errorState_; }

 private:
  enum class Waited { Ready, Failed };
  void Fail(const std::string& message);
  // Waits for the socket until `until` or EndBy's time; on failure the connection is closed and
  // the reason kept (`limit` names the time that ran out).
  Waited Await(SocketDirection direction, std::chrono::steady_clock::time_point until,
               const std::string& limit);
  // After PQsendQuery: the statement's whole answer.
  std::optional<PgRows> Answer(std::chrono::steady_clock::time_point until);

  pg_conn* conn_ = nullptr;
  std::optional<std::chrono::milliseconds> answerLimit_;
  std::atomic<std::chrono::steady_clock::rep> endBy_{
      std::chrono::steady_clock::time_point::max().time_since_epoch().count()};
  std::string error_;
  std::string errorState_;
};

// A transaction that rolls back unless committed.
class PgTransaction {
 public:
  explicit PgTransaction(PostgresConnection& connection) : connection_(connection) {}
  ~PgTransaction();
  PgTransaction(const PgTransaction&) = delete;
  PgTransaction& operator=(const PgTransaction&) = delete;

  [[nodiscard]] bool Begin();
  [[nodiscard]] bool Commit();

 private:
  PostgresConnection& connection_;
  bool open_ = false;
};

}  // namespace station::records
