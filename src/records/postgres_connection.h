// A thin owner of one libpq connection and its results. Every failure is a value: a call returns
// an empty result or false, and the connection keeps the last failure's message, with any
// password of the connection string taken out of it.
#pragma once

#include <cstdint>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

struct pg_conn;
struct pg_result;
struct pg_cancel;

namespace station::records {

// The connection string as it may be shown (in a line, a pane, a log): its parts without the
// password, e.g. "host=/run/postgresql port=5432 dbname=records user=station"; a string that
// libpq cannot read is shown as "(a connection string libpq cannot read)".
std::string ShownServer(const std::string& connection);

// The password of a connection string or URI, when it has one.
std::optional<std::string> ConnectionPassword(const std::string& connection);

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

  // Connects (waiting at most the connection string's connect_timeout, 5 s when it gives none).
  [[nodiscard]] bool Open(const std::string& connection);
  // Open and not broken: a connection the server dropped reads as closed.
  bool IsOpen() const;
  void Close();

  // Statements without parameters, separated by semicolons.
  [[nodiscard]] bool Execute(const std::string& sql);
  // One statement with $1, $2, ... bound to `params`; the rows, or nothing (the error kept).
  [[nodiscard]] std::optional<PgRows> Query(const std::string& sql,
                                            const std::vector<PgParam>& params = {});

  // Asks the server to cancel what this connection runs now; callable from another thread.
  void CancelRunning();

  // The last failure, one line, without the password.
  const std::string& Error() const { return error_; }

 private:
  void Fail(const std::string& message);

  pg_conn* conn_ = nullptr;
  std::optional<std::string> password_;
  std::mutex cancelMutex_;  // guards cancel_ against CancelRunning from another thread
  pg_cancel* cancel_ = nullptr;
  std::string error_;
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
