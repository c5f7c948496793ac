// A Slow DIO pass's held lines in the slow_dio table, the same in every store: two nullable
// columns, NULL in passes saved before the station checked its lines against the written word.
#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "engine/run_outcome.h"

namespace station::records {

struct HeldColumns {
  std::optional<std::int64_t> low;
  std::optional<std::int64_t> high;
};

inline HeldColumns HeldColumnsOf(const SlowDioPassOutcome& pass) {
  if (!pass.held) return {};
  return HeldColumns{pass.held->low, pass.held->high};
}

// Checked only when both columns are there: a half-filled row was not written by a station.
inline std::optional<HeldLines> HeldFromColumns(const HeldColumns& columns) {
  if (!columns.low || !columns.high) return std::nullopt;
  return HeldLines{static_cast<std::uint32_t>(*columns.low),
                   static_cast<std::uint32_t>(*columns.high)};
}

// The held lines of the slow_dio row aliased `alias` as one mask, 0 where not checked; 0 outright
// in a table from before the columns.
inline std::string HeldMaskSql(const std::string& alias, bool columnsThere = true) {
  if (!columnsThere) return "0";
  return "(coalesce(" + alias + ".held_low, 0) | coalesce(" + alias + ".held_high, 0))";
}

}  // namespace station::records
