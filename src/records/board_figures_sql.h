// The figures per board, the same in every store: one SQL text for both, given the store's name
// for a station and its collation, and a board's row read the same way.
#pragma once

#include <cstdint>
#include <string>

#include "records/outcome_names.h"
#include "records/record_figures.h"

namespace station::records {

struct BoardDialect {
  std::string station;  // the column a station is named by: f.host in a file, f.station on a server
  std::string collate;  // after a text key: byte order on a server, whatever its locale
  std::string nullsFirst;  // after an ORDER BY key that may be NULL, so that both stores agree
  std::string idText;      // runs `r`'s id as text of 19 digits, so that text order is number order
};

// The boards of the production plan's runs, one row each, as its first run: `serialWhere` narrows
// them to one board (" AND r.serial = ..."), or is empty. Read as `r`: serial, started, host,
// station, uut_product_id, overall (the first run's), k (1), n (its runs), passes, latest (the
// latest run's verdict), latest_started.
std::string BoardRunsSql(const BoardDialect& dialect, const std::string& serialWhere);

// Over BoardRunsSql's rows `r`, `where` (the filter's " WHERE ...", with BoardFirstRun() among
// its terms): boards, first passed, finally passed, retests.
std::string BoardTotalsSql(const std::string& boardRuns, const std::string& where);
// The same per group: group, then the four figures.
std::string BoardGroupsSql(const BoardDialect& dialect, YieldGrouping grouping,
                           const std::string& boardRuns, const std::string& where);
// One BoardHistory a row (ReadBoardHistory), in `order` (" ORDER BY ..."), at most `limit` (-1:
// all).
std::string BoardHistorySql(const std::string& boardRuns, const std::string& where,
                            const std::string& order);

// The terms that pick each board's first run, and with it the boards never passed or retested.
inline constexpr const char* kBoardFirstRun = "r.k = 1";
inline constexpr const char* kBoardNeverPassed = "r.k = 1 AND r.passes = 0";
inline constexpr const char* kBoardRetested = "r.k = 1 AND r.n > 1";

// Rows of BoardHistorySql; `Row` gives Text(c) and Int(c).
template <typename Row>
BoardHistory ReadBoardHistory(const Row& row) {
  return BoardHistory{row.Text(0),
                      row.Int(1),
                      FromName<RunVerdict>(row.Text(2)).value_or(RunVerdict::Fail),
                      FromName<RunVerdict>(row.Text(3)).value_or(RunVerdict::Fail),
                      row.Text(4),
                      row.Text(5)};
}

// Rows of BoardTotalsSql from column `first` on.
template <typename Row>
BoardFigures ReadBoardFigures(const Row& row, int first) {
  return BoardFigures{row.Int(first), row.Int(first + 1), row.Int(first + 2), row.Int(first + 3)};
}

}  // namespace station::records
