/*
 * Builds one SELECT per kind of split, counting runs by station and a second key, and folds the
 * rows it returns into sorted figures. Each statement yields station, key, ending, runs and passes
 * in that order; Add reads them by position, so the two must change together. Add turns a row into
 * entries in rows_, and Finish merges the entries that share a station, order, key and ending. The
 * split given to StationSplitRows must be the one the SQL was built for, as it decides how the key
 * column is read.
 */
#include "records/station_split.h"

#include <algorithm>
#include <map>
#include <tuple>

#include "records/figure_text.h"
#include "records/outcome_names.h"

namespace station::records {

namespace {

constexpr int kLines = 32;

// The value goes between quotes unescaped, so it must hold no quote itself. A NULL column falls to
// the ELSE and counts 0.
std::string Passes(const char* column, const char* value) {
  std::string text = "sum(CASE WHEN ";
  text += column;
  text += " = '";
  text += value;
  text += "' THEN 1 ELSE 0 END)";
  return text;
}

}  // namespace

std::string StationSplitCondition(StationSplit split) {
  // Without this, runs that have no FIFO verdict would be counted and, not being a Match, come out
  // as fails.
  if (split == StationSplit::FifoCheck) return "r.fifo_verdict IS NOT NULL";
  return {};
}

std::string StationSplitSql(StationSplit split, const SplitDialect& dialect,
                            const std::string& where) {
  std::string sql = "SELECT " + dialect.station + " AS st, ";
  switch (split) {
    case StationSplit::Day:
      // The day is the first ten characters of the start time: 2026-12-16T06:04:46.123Z gives
      // 2026-12-16. The empty e keeps the later columns in their places.
      sql += "substr(r.started, 1, 10)" + dialect.collate + " AS k, '' AS e, count(*), " +
             Passes("r.overall", "PASS") + " FROM runs r" + where;
      break;
    case StationSplit::FifoCheck:
      sql += "r.uut_product_id AS k, '' AS e, count(*), " +
             Passes("r.fifo_verdict", std::string(Name(FifoVerdict::Match)).c_str()) +
             " FROM runs r" + where;
      break;
    case StationSplit::FirstFailure: {
      // An unplugged run counts as a disconnection, whatever stage it stopped in.
      const std::string unplugged =
          "r.ending = '" + std::string(Name(RunEnding::Disconnection)) + "'";
      // The LEFT JOIN keeps runs without a failed stage, and min(position) picks the earliest
      // failed one. A run that failed in a stage gives that stage's name and an empty ending; an
      // unplugged run, or one with no failed stage, gives an empty key and its ending.
      sql += "coalesce(CASE WHEN " + unplugged + " THEN NULL ELSE s.name END, '')" +
             dialect.collate + " AS k, CASE WHEN " + unplugged +
             " OR s.name IS NULL THEN r.ending ELSE '' END" + dialect.collate +
             " AS e, count(*), 0 FROM runs r LEFT JOIN stages s ON s.run_id = r.id AND "
             "s.position = (SELECT min(x.position) FROM stages x WHERE x.run_id = r.id AND "
             "x.verdict = 'FAIL')" +
             where;
      break;
    }
    case StationSplit::Line:
      // Per run, every line any Slow DIO pass or Fast DIO test found wrong; then the runs per
      // station that share a set of lines, spread over the lines when read.
      sql +=
          "x.m AS k, '' AS e, count(*), 0 FROM (SELECT u.run_id, bit_or(u.m) AS m FROM ("
          "SELECT s.run_id, s.stuck_high | s.stuck_low | s.complex | " +
          dialect.held + " AS m FROM slow_dio s WHERE (s.stuck_high | s.stuck_low | s.complex | " +
          dialect.held +
          ") != 0 UNION ALL SELECT f.run_id, f.high_mask | f.low_mask AS m FROM fast_dio f "
          "WHERE (f.high_mask | f.low_mask) != 0) u GROUP BY u.run_id) x "
          "JOIN runs r ON r.id = x.run_id" +
          where;
      break;
  }
  // Only FirstFailure has an ending that varies; elsewhere e is a constant.
  sql += split == StationSplit::FirstFailure ? " GROUP BY st, k, e" : " GROUP BY st, k";
  return sql;
}

void StationSplitRows::Add(std::string station, std::optional<std::int64_t> number,
                           std::string text, std::string ending, std::int64_t runs,
                           std::int64_t passes) {
  const YieldFigures figures{runs, passes, runs - passes};
  switch (split_) {
    case StationSplit::Day:
    case StationSplit::FirstFailure:
      // Order 0 throughout leaves the sorting to the text key.
      rows_.push_back({0, {station, std::move(text), std::move(ending), figures}});
      return;
    case StationSplit::FifoCheck: {
      std::optional<std::uint32_t> product;
      if (number) product = static_cast<std::uint32_t>(*number);
      // A NULL product gets -1 and so sorts ahead of the known ones.
      rows_.push_back({number.value_or(-1), {station, ProductIdText(product), {}, figures}});
      return;
    }
    case StationSplit::Line:
      for (int line = 0; line < kLines; ++line) {
        if (((number.value_or(0) >> line) & 1) == 0) continue;
        rows_.push_back({line, {station, std::to_string(line), {}, {runs, 0, runs}}});
      }
      return;
  }
}

std::vector<StationFigures> StationSplitRows::Finish() {
  // Rows of one station and key (lines that several sets share) are added up.
  std::map<std::tuple<std::string, std::int64_t, std::string, std::string>, StationFigures> merged;
  for (Row& row : rows_) {
    auto [at, added] = merged.try_emplace(
        std::tuple{row.figures.station, row.order, row.figures.key, row.figures.ending},
        row.figures);
    if (added) continue;
    at->second.figures.runs += row.figures.figures.runs;
    at->second.figures.passes += row.figures.figures.passes;
    at->second.figures.fails += row.figures.figures.fails;
  }
  std::vector<StationFigures> figures;
  figures.reserve(merged.size());
  for (auto& [order, figure] : merged) figures.push_back(std::move(figure));
  return figures;
}

}  // namespace station::records
