// What the two halves of the SQLite store share: the insert and select lists of the runs table
// (its columns are declared once, in run_columns.h), and the filter's clause.
#pragma once

#include <array>
#include <cstdint>
#include <sstream>
#include <string>
#include <string_view>
#include <vector>

#include "records/record_store.h"
#include "records/run_columns.h"

namespace station::records {

// INSERT INTO runs (...) VALUES (:started, ...): every column bound by its name.
inline std::string RunInsertSql() {
  std::string names;
  std::string values;
  for (const std::string_view column : kRunColumns) {
    names += (names.empty() ? "" : ", ") + std::string(column);
    values += (values.empty() ? ":" : ", :") + std::string(column);
  }
  return "INSERT INTO runs (" + names + ") VALUES (" + values + ")";
}

// " WHERE ..." over runs aliased `r` for the filter's bounds (and `more`), each only when given,
// so that the date bounds use the started index. Parameters :since, :until, :verdict, :host,
// :product.
std::string FilterClause(const RecordFilter& filter, const std::string& more = {});

}  // namespace station::records
