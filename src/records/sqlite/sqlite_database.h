// A thin owner of one SQLite connection and its statements. Every failure is a value: a call
// returns false and the connection keeps the message and the code of the last failure.
#pragma once

#include <chrono>
#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

struct sqlite3;
struct sqlite3_stmt;

namespace station::records {

enum class OpenMode {
  ReadWrite,  // creates the file when it is missing
  ReadOnly,   // the file must exist
  Immutable,  // the file must exist and nothing changes it meanwhile: read without any lock or
              // WAL index, for a file in a folder this user may not write
};

// A writer that holds the file (the station saving while the tool reads, or two stations on one
// shared folder) is waited for this long before a call gives up with "database is locked".
inline constexpr std::chrono::milliseconds kDefaultBusyWait{5000};

class SqliteDatabase;

class SqliteStatement {
 public:
  SqliteStatement(SqliteDatabase& database, std::string_view sql);
  ~SqliteStatement();
  SqliteStatement(const SqliteStatement&) = delete;
  SqliteStatement& operator=(const SqliteStatement&) = delete;

  bool Prepared() const { return statement_ != nullptr; }

  // Parameters count from 1. False (and the error kept) when the statement is not prepared.
  [[nodiscard]] bool Bind(int index, std::int64_t value);
  [[nodiscard]] bool Bind(int index, const std::string& text);
  [[nodiscard]] bool BindBlob(int index, const std::string& bytes);
  [[nodiscard]] bool BindNull(int index);
  template <typename T>
  [[nodiscard]] bool Bind(int index, const std::optional<T>& value) {
    return value ? Bind(index, *value) : BindNull(index);
  }
  // By name (":since"); a name the statement does not hold is not bound, and that is no failure.
  template <typename T>
  [[nodiscard]] bool Bind(const char* name, const T& value) {
    const int index = ParameterIndex(name);
    return index == 0 || Bind(index, value);
  }

  enum class Step { Row, Done, Failed };
  [[nodiscard]] Step Next();
  // Runs a statement that returns no rows; true when it succeeded.
  [[nodiscard]] bool Run();
  [[nodiscard]] bool Reset();

  bool IsNull(int column) const;
  std::int64_t Int(int column) const;
  std::string Text(int column) const;  // text or blob bytes
  std::string Bytes(int column) const { return Text(column); }
  std::optional<std::int64_t> OptionalInt(int column) const;
  std::optional<std::string> OptionalText(int column) const;

 private:
  int ParameterIndex(const char* name) const;

  SqliteDatabase& database_;
  sqlite3_stmt* statement_ = nullptr;
};

class SqliteDatabase {
 public:
  SqliteDatabase() = default;
  ~SqliteDatabase();
  SqliteDatabase(const SqliteDatabase&) = delete;
  SqliteDatabase& operator=(const SqliteDatabase&) = delete;

  // Every connection has the aggregate bit_or(x), the bitwise OR of its rows (0 without any), as
  // PostgreSQL has it.
  [[nodiscard]] bool Open(const std::filesystem::path& file, OpenMode mode,
                          std::chrono::milliseconds busyWait = kDefaultBusyWait);
  bool IsOpen() const { return db_ != nullptr; }
  // Closes the connection (every statement finalized first); Open may be called again.
  void Close();
  // Statements without parameters or rows, separated by semicolons.
  [[nodiscard]] bool Execute(std::string_view sql);
  std::int64_t LastInsertId() const;

  // The last failure: SQLite's primary result code (0 when none) and its message.
  int ErrorCode() const { return errorCode_; }
  const std::string& Error() const { return error_; }
  // The file is not a database, or is damaged.
  bool ErrorIsDamage() const;
  // The file or its folder may not be written (read-only mount, another user's folder).
  bool ErrorIsNoWriting() const;
  // Another connection held the file ("database is locked").
  bool ErrorIsBusy() const;
  // How long a call waits for another connection's hold, as given to Open.
  std::chrono::milliseconds BusyWait() const { return busyWait_; }

 private:
  friend class SqliteStatement;
  bool Check(int code);
  // True (and the failure kept) when this program has no SQLite to call.
  bool SqliteMissing();

  sqlite3* db_ = nullptr;
  friend class Transaction;
  int errorCode_ = 0;
  std::string error_;
  std::chrono::milliseconds busyWait_ = kDefaultBusyWait;
};

// A write transaction that rolls back unless committed.
class Transaction {
 public:
  explicit Transaction(SqliteDatabase& db) : db_(db) {}
  ~Transaction();
  Transaction(const Transaction&) = delete;
  Transaction& operator=(const Transaction&) = delete;

  // BEGIN IMMEDIATE: the write lock now, or the failure (locked, read-only) at once.
  [[nodiscard]] bool Begin();
  [[nodiscard]] bool Commit();

 private:
  SqliteDatabase& db_;
  bool open_ = false;
};

}  // namespace station::records
