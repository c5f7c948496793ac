#include "records/board_figures_sql.h"

namespace station::records {

namespace {

constexpr const char* kFigures =
    "count(*), coalesce(sum(CASE WHEN r.overall = 'PASS' THEN 1 ELSE 0 END), 0), "
    "coalesce(sum(CASE WHEN r.latest = 'PASS' THEN 1 ELSE 0 END), 0), coalesce(sum(r.n - 1), 0)";

}  // namespace

std::string BoardRunsSql(const BoardDialect& dialect, const std::string& serialWhere) {
  // One pass over the production runs grouped by serial (the serial index gives them in order)
  // finds each board's first and latest run as the least and greatest start time with the record
  // number after it (start times are all of one length); the two runs are then read by number.
  // A window over each board's runs gave the same in two and a half times the time.
  const std::string key = "r.started || " + dialect.idText;
  std::string sql = "(SELECT f.serial, f.started, f.host, ";
  sql += dialect.station;
  sql +=
      " AS station, f.uut_product_id, f.overall, 1 AS k, b.n, b.passes, l.overall AS latest, "
      "l.started AS latest_started FROM (SELECT r.serial, count(*) AS n, "
      "sum(CASE WHEN r.overall = 'PASS' THEN 1 ELSE 0 END) AS passes, min(";
  sql += key;
  sql += ") AS first_key, max(";
  sql += key;
  sql += ") AS latest_key FROM runs r WHERE r.serial IS NOT NULL AND r.production_plan IS NOT NULL";
  sql += serialWhere;
  sql +=
      " GROUP BY r.serial) b JOIN runs f ON f.id = CAST(substr(b.first_key, 25) AS bigint) "
      "JOIN runs l ON l.id = CAST(substr(b.latest_key, 25) AS bigint)) r";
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
