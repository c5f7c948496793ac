// A thin owner of one SQLite connection and its statements. Every failure is a value: a call
// returns false and the connection keeps the message and the code of the last failure.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

struct sqlite3;
struct sqlite3_stmt;

namespace station::records {

enum class OpenMode {
  ReadWrite,  // creates the file when it is missing
  ReadOnly,   // the file must exist
};

class SqliteDatabase;

class SqliteStatement {
 public:
  SqliteStatement(SqliteDatabase& database, std::string_view sql);
  ~SqliteStatement();
  SqliteStatement(const SqliteStatement&) = delete;
  SqliteStatement& operator=(const SqliteStatement&) = delete;

  bool Prepared() const { return statement_ != nullptr; }

  // Parameters count from 1. False (and the error kept) when the statement is not prepared.
  bool Bind(int index, std::int64_t value);
  bool Bind(int index, const std::string& text);
  bool BindBlob(int index, const std::string& bytes);
  bool BindNull(int index);
  template <typename T>
  bool Bind(int index, const std::optional<T>& value) {
    return value ? Bind(index, *value) : BindNull(index);
  }

  enum class Step { Row, Done, Failed };
  Step Next();
  // Runs a statement that returns no rows; true when it succeeded.
  bool Run();
  bool Reset();

  bool IsNull(int column) const;
  std::int64_t Int(int column) const;
  std::string Text(int column) const;  // text or blob bytes
  std::optional<std::int64_t> OptionalInt(int column) const;
  std::optional<std::string> OptionalText(int column) const;

 private:
  SqliteDatabase& database_;
  sqlite3_stmt* statement_ = nullptr;
};

class SqliteDatabase {
 public:
  SqliteDatabase() = default;
  ~SqliteDatabase();
  SqliteDatabase(const SqliteDatabase&) = delete;
  SqliteDatabase& operator=(const SqliteDatabase&) = delete;

  bool Open(const std::string& path, OpenMode mode);
  bool IsOpen() const { return db_ != nullptr; }
  // Statements without parameters or rows, separated by semicolons.
  bool Execute(std::string_view sql);
  std::int64_t LastInsertId() const;

  // The last failure: SQLite's primary result code (0 when none) and its message.
  int ErrorCode() const { return errorCode_; }
  const std::string& Error() const { return error_; }
  // The file is not a database, or is damaged.
  bool ErrorIsDamage() const;

 private:
  friend class SqliteStatement;
  bool Check(int code);

  sqlite3* db_ = nullptr;
  int errorCode_ = 0;
  std::string error_;
};

}  // namespace station::records
