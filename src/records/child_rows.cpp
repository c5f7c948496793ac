/*
 * Turns one run's outcome into rows for the four child tables. Each builder pairs a table with a
 * row count and a lambda that makes row i on demand, so nothing is copied up front. The lambdas
 * hold the run by reference and its id by value. Cells are placed by column name, so a table's
 * columns can be reordered without touching the builders, except that run_id stays first.
 */
#include "records/child_rows.h"

#include <optional>
#include <utility>

namespace station::records {

namespace {

// An empty optional becomes the variant's monostate, which is bound as NULL.
ColumnValue Optional(const std::optional<std::int64_t>& value) {
  if (!value) return std::monostate{};
  return *value;
}

// RowOf writes the id to cell 0 without a lookup, so a table that began with another column would
// get the id in the wrong place.
static_assert(Column(kStages, "run_id") == 0 && Column(kSlowDio, "run_id") == 0 &&
                  Column(kFastDio, "run_id") == 0 && Column(kPaneLines, "run_id") == 0,
              "run_id leads every child table");

// A row of `table` with its run_id set; the caller sets the other columns by name.
TableRow RowOf(const ChildTable& table, std::int64_t runId) {
  // Cells start as NULL. InsertSql names every column, so one left unset here is sent as NULL and
  // does not take the column's DEFAULT.
  TableRow row(table.columns.size());
  row[0] = runId;
  return row;
}

ChildRows StageRows(const RunOutcome& run, std::int64_t runId) {
  return ChildRows{&kStages, run.stages.size(), [&run, runId](std::size_t i) {
                     TableRow row = RowOf(kStages, runId);
                     row[Column(kStages, "position")] = static_cast<std::int64_t>(i);
                     row[Column(kStages, "name")] = run.stages[i].name;
                     row[Column(kStages, "verdict")] = std::string(Name(run.stages[i].verdict));
                     return row;
                   }};
}

ChildRows SlowDioRows(const RunOutcome& run, std::int64_t runId) {
  return ChildRows{&kSlowDio, run.slowDio.size(), [&run, runId](std::size_t i) {
                     const SlowDioPassOutcome& pass = run.slowDio[i];
                     // Taken once per row, so that held_low and held_high are either both filled
                     // or both NULL, as HeldFromColumns expects.
                     const HeldColumns held = HeldColumnsOf(pass);
                     TableRow row = RowOf(kSlowDio, runId);
                     // The key is the pass's own number, not its index: two passes with the same
                     // number in one run would break the primary key.
                     row[Column(kSlowDio, "pass")] = std::int64_t{pass.pass};
                     row[Column(kSlowDio, "mismatches")] = std::int64_t{pass.mismatches};
                     // Widened to 64 bits without a sign: a mask of 0x80000000 is stored as
                     // 2147483648.
                     row[Column(kSlowDio, "stuck_high")] = std::int64_t{pass.stuckHigh};
                     row[Column(kSlowDio, "stuck_low")] = std::int64_t{pass.stuckLow};
                     row[Column(kSlowDio, "complex")] = std::int64_t{pass.complex};
                     row[Column(kSlowDio, "aborted")] = std::int64_t{pass.aborted ? 1 : 0};
                     row[Column(kSlowDio, "held_low")] = Optional(held.low);
                     row[Column(kSlowDio, "held_high")] = Optional(held.high);
                     return row;
                   }};
}

ChildRows FastDioRows(const RunOutcome& run, std::int64_t runId) {
  return ChildRows{&kFastDio, run.fastDio.size(), [&run, runId](std::size_t i) {
                     const FastDioTestOutcome& test = run.fastDio[i];
                     TableRow row = RowOf(kFastDio, runId);
                     // The index is the key here, so a test number may repeat within a run.
                     row[Column(kFastDio, "position")] = static_cast<std::int64_t>(i);
                     row[Column(kFastDio, "test")] = std::int64_t{test.test};
                     row[Column(kFastDio, "verdict")] = std::string(Name(test.verdict));
                     row[Column(kFastDio, "mismatches")] = std::int64_t{test.mismatches};
                     row[Column(kFastDio, "high_mask")] = std::int64_t{test.highMask};
                     row[Column(kFastDio, "low_mask")] = std::int64_t{test.lowMask};
                     return row;
                   }};
}

// The result pane's lines, then the detail pane's, each numbered from 0 within its pane.
ChildRows PaneLineRows(const RunOutcome& run, std::int64_t runId) {
  const std::size_t resultLines = run.resultPane.size();
  return ChildRows{
      &kPaneLines, resultLines + run.detailPane.size(), [&run, runId, resultLines](std::size_t i) {
        const bool result = i < resultLines;
        const std::size_t line = result ? i : i - resultLines;
        TableRow row = RowOf(kPaneLines, runId);
        row[Column(kPaneLines, "pane")] = std::string(result ? kResultPane : kDetailPane);
        row[Column(kPaneLines, "line")] = static_cast<std::int64_t>(line);
        // ColumnBytes picks the variant's bytes alternative; a bare string would be bound as text.
        row[Column(kPaneLines, "text")] =
            ColumnBytes{(result ? run.resultPane : run.detailPane)[line]};
        return row;
      }};
}

}  // namespace

std::array<ChildRows, 4> ChildRowsOf(const RunOutcome& run, std::int64_t runId) {
  return {StageRows(run, runId), SlowDioRows(run, runId), FastDioRows(run, runId),
          PaneLineRows(run, runId)};
}

}  // namespace station::records
