/*
 * Builds the SQL text for the child tables from their column declarations. Creating, inserting and
 * selecting all walk the same column list in the same order, so a column's index fits its place in
 * a row's values, in the parameters and in the result. The key columns, which lead each table,
 * also decide the primary key, the WHERE terms and the row order.
 */
#include "records/child_tables.h"

namespace station::records {

namespace {

std::string Parameter(char marker, std::size_t number) {
  std::string text(1, marker);
  text += std::to_string(number);
  return text;
}

std::string ColumnList(const ChildTable& table) {
  std::string list;
  for (const TableColumn& column : table.columns) {
    if (!list.empty()) list += ", ";
    list += column.name;
  }
  return list;
}

// CREATE TABLE with every column, as the store declares it.
std::string CreateTableSql(const ChildTable& table, TableStore store) {
  std::string sql = "CREATE TABLE ";
  sql += table.name;
  sql += " (\n";
  std::string key;
  for (std::size_t i = 0; i < table.columns.size(); ++i) {
    const TableColumn& column = table.columns[i];
    sql += "  ";
    sql += column.name;
    sql += ' ';
    sql += store == TableStore::LocalFile ? column.type.file : column.type.server;
    // Every column can end in a comma, because the PRIMARY KEY clause always follows the last one.
    sql += ",\n";
    if (i < table.keyColumns) {
      if (!key.empty()) key += ", ";
      key += column.name;
    }
  }
  sql += "  PRIMARY KEY (";
  sql += key;
  sql += ")\n)";
  // The rows are found by their key alone: SQLite need not keep a rowid beside it.
  if (store == TableStore::LocalFile) sql += " WITHOUT ROWID";
  sql += ";\n";
  return sql;
}

}  // namespace

std::string CreateChildTablesSql(TableStore store) {
  // Created apart from the others because the index that follows needs it to exist.
  std::string sql = CreateTableSql(kStages, store);
  // For the figures per stage. Spaced as each store's other statements are.
  sql += store == TableStore::LocalFile
             ? "CREATE INDEX stages_by_name ON stages(name, verdict);\n"
             : "CREATE INDEX stages_by_name ON stages (name, verdict);\n";
  for (const ChildTable* table : {&kSlowDio, &kFastDio, &kPaneLines}) {
    sql += CreateTableSql(*table, store);
  }
  return sql;
}

std::string InsertSql(const ChildTable& table, std::size_t rows, char marker) {
  std::string sql = "INSERT INTO ";
  sql += table.name;
  sql += " (";
  sql += ColumnList(table);
  sql += ") VALUES ";
  // Not reset between rows: two rows of the four-column stages table take $1 to $4, then $5 to $8.
  // With `rows` 0 the statement would end after VALUES, so callers need at least one row.
  std::size_t number = 0;
  for (std::size_t row = 0; row < rows; ++row) {
    sql += row == 0 ? "(" : ", (";
    for (std::size_t column = 0; column < table.columns.size(); ++column) {
      if (column != 0) sql += ", ";
      sql += Parameter(marker, ++number);
    }
    sql += ')';
  }
  return sql;
}

std::string SelectOfRunSql(const ChildTable& table, char marker, std::optional<int> fileVersion) {
  std::string list;
  for (const TableColumn& column : table.columns) {
    if (!list.empty()) list += ", ";
    // A missing column is replaced, not dropped, so later columns keep their places. For a file of
    // version 3, aborted (added in 2) is read as it is, while held_low and held_high (added in 4)
    // become NULL.
    list += fileVersion && *fileVersion < column.fileVersion ? column.before : column.name;
  }
  std::string sql = "SELECT ";
  sql += list;
  sql += " FROM ";
  sql += table.name;
  // Stops before the last key column, which orders the rows instead: stages filters on run_id and
  // sorts by position, pane_lines filters on run_id and pane and sorts by line.
  for (std::size_t i = 0; i + 1 < table.keyColumns; ++i) {
    sql += i == 0 ? " WHERE " : " AND ";
    sql += table.columns[i].name;
    sql += " = ";
    sql += Parameter(marker, i + 1);
  }
  sql += " ORDER BY ";
  sql += table.columns[table.keyColumns - 1].name;
  return sql;
}

}  // namespace station::records
