// The report's figures per station and a second key (StationSplit), the same in every store: one
// SQL text for both, given the store's name for a station and its collation, and the rows it
// returns gathered into figures in one order, whatever order the store gives them in.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "records/record_figures.h"

namespace station::records {

struct SplitDialect {
  std::string station;  // the column a station is named by: r.host in a file, r.station on a server
  std::string collate;  // after a text key: byte order on a server, whatever its locale
  std::string held;     // a slow_dio row `s`'s held lines as one mask (HeldMaskSql)
};

// The condition on runs `r` that the split reads besides the filter's, or empty.
std::string StationSplitCondition(StationSplit split);

// Rows of station, key, ending, runs, passes; `where` is the filter's " WHERE ..." over runs `r`
// (with StationSplitCondition), or empty. A FirstFailure split needs the failed runs only.
std::string StationSplitSql(StationSplit split, const SplitDialect& dialect,
                            const std::string& where);

class StationSplitRows {
 public:
  explicit StationSplitRows(StationSplit split) : split_(split) {}

  // A row of StationSplitSql as the store reads it.
  template <typename Row>
  void Add(const Row& row) {
    Add(row.Text(0), row.OptionalInt(1), row.Text(1), row.Text(2), row.Int(3), row.Int(4));
  }
  std::vector<StationFigures> Finish();

 private:
  void Add(std::string station, std::optional<std::int64_t> number, std::string text,
           std::string ending, std::int64_t runs, std::int64_t passes);

  struct Row {
    std::int64_t order = 0;  // a line's or product's number; -1 for the unknown product
    StationFigures figures;
  };
  StationSplit split_;
  std::vector<Row> rows_;
};

}  // namespace station::records
