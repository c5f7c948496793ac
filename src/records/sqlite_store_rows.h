// What the two halves of the SQLite store share: the runs table's columns, declared once here
// (the schema in record_schema.cpp makes them; the insert binds them by name; a read finds them
// by name), and the small conversions of its text columns.
#pragma once

#include <array>
#include <cstdint>
#include <sstream>
#include <string>
#include <string_view>
#include <vector>

#include "records/record_store.h"

namespace station::records {

inline constexpr const char* kResultPane = "result";
inline constexpr const char* kDetailPane = "detail";

// The runs table's columns after `id`, in the order of the table.
inline constexpr std::array<std::string_view, 30> kRunColumns = {"started",
                                                                 "ended",
                                                                 "duration_ms",
                                                                 "host",
                                                                 "program",
                                                                 "version",
                                                                 "simulated",
                                                                 "scenario",
                                                                 "reference_index",
                                                                 "reference_product_id",
                                                                 "uut_index",
                                                                 "uut_product_id",
                                                                 "check_dio_config",
                                                                 "check_slow_dio",
                                                                 "check_fifo_size",
                                                                 "verbose_log",
                                                                 "clock_mhz",
                                                                 "selection",
                                                                 "tests",
                                                                 "overall",
                                                                 "ending",
                                                                 "ref_disconnected",
                                                                 "uut_disconnected",
                                                                 "lockup_threads",
                                                                 "lockup_board",
                                                                 "lockup_board_name",
                                                                 "fifo_measured",
                                                                 "fifo_expected",
                                                                 "fifo_verdict",
                                                                 "uuid"};

// The column's place in a SELECT of "id" then kRunColumns; a name not there fails to compile.
consteval int RunColumn(std::string_view name) {
  for (std::size_t i = 0; i < kRunColumns.size(); ++i) {
    if (kRunColumns[i] == name) return static_cast<int>(i) + 1;
  }
  throw "not a column of runs";
}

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

// SELECT's list: id then kRunColumns, the runs table aliased `r`; a file of schema version 1 has
// no uuid, which reads as NULL.
inline std::string RunSelectList(int schemaVersion) {
  std::string list = "r.id";
  for (const std::string_view column : kRunColumns) {
    if (column == "uuid" && schemaVersion < 2) {
      list += ", NULL";
    } else {
      // Appended in two steps: GCC 12 at -O3 misreads a literal plus a temporary (-Wrestrict).
      list += ", r.";
      list += column;
    }
  }
  return list;
}

// " WHERE ..." over runs aliased `r` for the filter's bounds (and `more`), each only when given,
// so that the date bounds use the started index. Parameters :since, :until, :verdict, :host,
// :product.
std::string FilterClause(const RecordFilter& filter, const std::string& more = {});

inline std::string JoinTests(const std::vector<int>& tests) {
  std::string text;
  for (const int test : tests) {
    if (!text.empty()) text += ',';
    text += std::to_string(test);
  }
  return text;
}

// Reads "2,0,3"; what is not a small number (a file edited by hand) is left out.
inline std::vector<int> SplitTests(const std::string& text) {
  std::vector<int> tests;
  std::istringstream in(text);
  for (std::string item; std::getline(in, item, ',');) {
    if (item.empty() || item.size() > 4) continue;
    if (item.find_first_not_of("0123456789") != std::string::npos) continue;
    tests.push_back(std::stoi(item));
  }
  return tests;
}

}  // namespace station::records
