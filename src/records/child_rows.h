// A record's lists as rows of its child tables (child_tables.h), the same for every store: the
// values of each row by column name, and the lists read back from rows by column name.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "records/child_tables.h"
#include "records/column_value.h"
#include "records/held_columns.h"
#include "records/run_columns.h"
#include "records/run_record.h"

namespace station::records {

// The pane_lines table's names of the two panes.
inline constexpr const char* kResultPane = "result";
inline constexpr const char* kDetailPane = "detail";

// One row's values, in the order of its table's columns.
using TableRow = std::vector<ColumnValue>;

// A record's rows in one table, each made only when it is written (a detail pane may hold a
// million lines).
struct ChildRows {
  const ChildTable* table = nullptr;
  std::size_t count = 0;
  std::function<TableRow(std::size_t i)> row;
};

// The rows of `run` in each child table, in the order they are written, under the runs row
// `runId`. They read `run`, which must outlive them.
std::array<ChildRows, 4> ChildRowsOf(const RunOutcome& run, std::int64_t runId);

// Reading back: `Row` gives Text(c), Int(c), OptionalInt(c) and Bytes(c) of a row of
// SelectOfRunSql.
template <typename Row>
StageOutcome StageFromRow(const Row& row) {
  return StageOutcome{row.Text(Column(kStages, "name")),
                      ParsedName(row.Text(Column(kStages, "verdict")), StageVerdict::Fail)};
}

template <typename Row>
SlowDioPassOutcome SlowDioPassFromRow(const Row& row) {
  const auto mask = [&](int column) { return static_cast<std::uint32_t>(row.Int(column)); };
  return SlowDioPassOutcome{static_cast<int>(row.Int(Column(kSlowDio, "pass"))),
                            static_cast<int>(row.Int(Column(kSlowDio, "mismatches"))),
                            mask(Column(kSlowDio, "stuck_high")),
                            mask(Column(kSlowDio, "stuck_low")),
                            mask(Column(kSlowDio, "complex")),
                            row.Int(Column(kSlowDio, "aborted")) != 0,
                            HeldFromColumns({row.OptionalInt(Column(kSlowDio, "held_low")),
                                             row.OptionalInt(Column(kSlowDio, "held_high"))})};
}

template <typename Row>
FastDioTestOutcome FastDioTestFromRow(const Row& row) {
  const auto mask = [&](int column) { return static_cast<std::uint16_t>(row.Int(column)); };
  return FastDioTestOutcome{static_cast<int>(row.Int(Column(kFastDio, "test"))),
                            ParsedName(row.Text(Column(kFastDio, "verdict")), StageVerdict::Fail),
                            static_cast<int>(row.Int(Column(kFastDio, "mismatches"))),
                            mask(Column(kFastDio, "high_mask")),
                            mask(Column(kFastDio, "low_mask"))};
}

template <typename Row>
std::string PaneLineFromRow(const Row& row) {
  return row.Bytes(Column(kPaneLines, "text"));
}

}  // namespace station::records
