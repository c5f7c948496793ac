#include "records/board_figures_sql.h"

namespace station::records {

namespace {

constexpr const char* kFigures =
    "count(*), coalesce(sum(CASE WHEN r.overall = 'PASS' THEN 1 ELSE 0 END), 0), "
    "coalesce(sum(CASE WHEN r.latest = 'PASS' THEN 1 ELSE 0 END), 0), coalesce(sum(r.n - 1), 0)";

}  // namespace

std::string BoardRunsSql(const BoardDialect& dialect, const std::string& serialWhere) {
  // One window over each board's runs in time order: a pass over the serial index, no join.
  std::string sql = "(SELECT r.serial, r.started, r.host, ";
  sql += dialect.station;
  sql +=
      " AS station, r.uut_product_id, r.overall, row_number() OVER w AS k, count(*) OVER w AS n, "
      "sum(CASE WHEN r.overall = 'PASS' THEN 1 ELSE 0 END) OVER w AS passes, "
      "last_value(r.overall) OVER w AS latest, last_value(r.started) OVER w AS latest_started "
      "FROM runs r WHERE r.serial IS NOT NULL AND r.production_plan IS NOT NULL";
  sql += serialWhere;
  sql +=
      " WINDOW w AS (PARTITION BY r.serial ORDER BY r.started, r.id ROWS BETWEEN UNBOUNDED "
      "PRECEDING AND UNBOUNDED FOLLOWING)) r";
  return sql;
}

std::string BoardTotalsSql(const std::string& boardRuns, const std::string& where) {
  std::string sql = "SELECT ";
  sql += kFigures;
  sql += " FROM ";
  sql += boardRuns;
  sql += where;
  return sql;
}

std::string BoardGroupsSql(const BoardDialect& dialect, YieldGrouping grouping,
                           const std::string& boardRuns, const std::string& where) {
  std::string key;
  switch (grouping) {
    case YieldGrouping::Day:
      key = "substr(r.started, 1, 10)" + dialect.collate;
      break;
    case YieldGrouping::Host:
      key = "r.host" + dialect.collate;
      break;
    case YieldGrouping::Station:
      key = "r.station" + dialect.collate;
      break;
    case YieldGrouping::Product:
      key = "r.uut_product_id";
      break;
  }
  std::string sql = "SELECT " + key;
  sql += " AS g, ";
  sql += kFigures;
  sql += " FROM ";
  sql += boardRuns;
  sql += where;
  sql += " GROUP BY g ORDER BY g";
  sql += dialect.nullsFirst;
  return sql;
}

std::string BoardHistorySql(const std::string& boardRuns, const std::string& where,
                            const std::string& order) {
  std::string sql = "SELECT r.serial, r.n, r.overall, r.latest, r.started, r.latest_started FROM ";
  sql += boardRuns;
  sql += where;
  sql += order;
  return sql;
}

}  // namespace station::records
