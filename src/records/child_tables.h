// The tables that hold a record's lists (stages, Slow DIO passes, Fast DIO tests, pane lines),
// declared once for every store: each column's name and its type in the local file and on the
// records server. The stores make their CREATE TABLE, INSERT and SELECT text from these, and
// bind and read each value by its column's name (Column), which fails to compile when misspelt.
#pragma once

#include <array>
#include <cstddef>
#include <optional>
#include <span>
#include <string>
#include <string_view>

namespace station::records {

// Where a table is kept: the type of each column differs a little between the two.
enum class TableStore { LocalFile, Server };

// A column's type in each store.
struct ColumnType {
  std::string_view file;    // in the local SQLite file
  std::string_view server;  // on the records server
};

inline constexpr ColumnType kCountType{"INTEGER NOT NULL", "integer NOT NULL"};
// 32-bit masks and counts up to them: bigint on the server, whose integer is signed 32-bit.
inline constexpr ColumnType kMaskType{"INTEGER NOT NULL", "bigint NOT NULL"};
inline constexpr ColumnType kTextType{"TEXT NOT NULL", "text NOT NULL"};

struct TableColumn {
  std::string_view name;
  ColumnType type;
  // The local file's schema version that added the column; an older file's rows read it as
  // `before`. The server reads and writes its current version only.
  int fileVersion = 1;
  std::string_view before = "NULL";
};

// A table of rows per run: its first `keyColumns` columns (run_id first) are its primary key, and
// a run's rows are read in the order of the last of them.
struct ChildTable {
  std::string_view name;
  std::span<const TableColumn> columns;
  std::size_t keyColumns = 2;
};

inline constexpr TableColumn kRunIdColumn{
    "run_id", {"INTEGER NOT NULL REFERENCES runs(id)", "bigint NOT NULL REFERENCES runs (id)"}};

inline constexpr std::array<TableColumn, 4> kStageColumns{{
    kRunIdColumn,
    {"position", kCountType},
    {"name", kTextType},
    {"verdict", kTextType},
}};
inline constexpr ChildTable kStages{"stages", kStageColumns};

inline constexpr std::array<TableColumn, 9> kSlowDioColumns{{
    kRunIdColumn,
    {"pass", kCountType},
    {"mismatches", kMaskType},
    {"stuck_high", kMaskType},
    {"stuck_low", kMaskType},
    {"complex", kMaskType},
    {"aborted", {"INTEGER NOT NULL DEFAULT 0", "integer NOT NULL DEFAULT 0"}, 2, "0"},
    {"held_low", {"INTEGER", "bigint"}, 4},
    {"held_high", {"INTEGER", "bigint"}, 4},
}};
inline constexpr ChildTable kSlowDio{"slow_dio", kSlowDioColumns};

inline constexpr std::array<TableColumn, 7> kFastDioColumns{{
    kRunIdColumn,
    {"position", kCountType},
    {"test", kCountType},
    {"verdict", kTextType},
    {"mismatches", kMaskType},
    {"high_mask", kMaskType},
    {"low_mask", kMaskType},
}};
inline constexpr ChildTable kFastDio{"fast_dio", kFastDioColumns};

// The text is the station's own bytes (Windows-1252), kept as they are.
inline constexpr std::array<TableColumn, 4> kPaneLineColumns{{
    kRunIdColumn,
    {"pane", kTextType},
    {"line", kCountType},
    {"text", {"BLOB NOT NULL", "bytea NOT NULL"}},
}};
inline constexpr ChildTable kPaneLines{"pane_lines", kPaneLineColumns, 3};

// The column's place in the table, in its rows' values and in SelectOfRunSql's list; a name not
// there fails to compile.
consteval int Column(const ChildTable& table, std::string_view name) {
  for (std::size_t i = 0; i < table.columns.size(); ++i) {
    if (table.columns[i].name == name) return static_cast<int>(i);
  }
  throw "not a column of the table";
}

// Every child table, each column as the store declares it, and their index.
std::string CreateChildTablesSql(TableStore store);

// INSERT INTO the table's columns, `rows` rows of numbered parameters (`marker` '?' for SQLite's
// ?1, '$' for PostgreSQL's $1), counted on from one row to the next.
std::string InsertSql(const ChildTable& table, std::size_t rows, char marker);

// SELECT of every column of one run's rows, in the order of the key's last column. The key's
// other columns are the parameters, each numbered by its column's place + 1 (run_id is 1). With
// `fileVersion`, a column that a local file of that version lacks reads as its `before`.
std::string SelectOfRunSql(const ChildTable& table, char marker,
                           std::optional<int> fileVersion = std::nullopt);

}  // namespace station::records
