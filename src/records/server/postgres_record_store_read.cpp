// The reading half of the server store: listings and records, the figures in the server's own
// SQL over the rows they need, and the export through a cursor, record by record. Text is
// compared byte for byte (COLLATE "C") so that groups come in the same order as from a local
// file, whatever the server's locale.
#include "records/board_figures_sql.h"
#include "records/child_rows.h"
#include "records/figure_text.h"
#include "records/held_columns.h"
#include "records/outcome_names.h"
#include "records/run_columns.h"
#include "records/server/postgres_record_store.h"
#include "records/station_split.h"

namespace station::records {

namespace {

// The server's runs table has every column: the select list of the current local schema.
constexpr int kAllRunColumns = 2;  // as RunSelectList counts: every column, uuid included

// The runs columns a record is read from: those of a local file, then the station's name.
std::string ServerRunSelect() {
  return RunSelectList(kAllRunColumns) + ", r.station";
}
// Columns count from zero, so the list ahead of the station has to give kRunColumns.size() + 1
// columns, one more than that table names. If the table held 20, the list would fill 0 to 20 and
// the station would be 21. A column put between the two in ServerRunSelect shifts the station and
// breaks this index.
constexpr int kStationColumn = static_cast<int>(kRunColumns.size()) + 1;

// Rows fetched at a time by the export.
constexpr int kExportBatch = 200;

// One row of a result, as ReadRunRow reads it.
struct PgRow {
  // Borrowed, not owned: the PgRows has to outlive this view. The callers keep the result in a
  // local for the whole loop and build a fresh PgRow for each row.
  const PgRows& rows;
  int row;
  std::string Text(int column) const { return rows.Text(row, column); }
  std::int64_t Int(int column) const { return rows.Int(row, column); }
  bool IsNull(int column) const { return rows.IsNull(row, column); }
  std::optional<std::int64_t> OptionalInt(int column) const {
    return rows.OptionalInt(row, column);
  }
  std::optional<std::string> OptionalText(int column) const {
    return rows.OptionalText(row, column);
  }
  std::string Bytes(int column) const { return rows.Bytes(row, column); }
};

// " WHERE ..." over runs aliased `r` for the filter (and `more`), its values added to `params`.
std::string Where(const RecordFilter& filter, std::vector<PgParam>& params,
                  const std::string& more = {}) {
  std::vector<std::string> terms;
  // The value is pushed before the text is built, so that params.size() is already its 1-based
  // placeholder number. With `params` empty, a filter on since and host gives $1 and $2; with one
  // value there beforehand the same filter gives $2 and $3. Numbers therefore stay right when a
  // caller has added values of its own.
  const auto term = [&](const char* condition, PgParam value) {
    params.push_back(std::move(value));
    std::string text = condition;
    text += std::to_string(params.size());
    terms.push_back(std::move(text));
  };
  // The range is half-open, `since` included and `until` not, so a run that started exactly on the
  // border of two adjoining ranges is counted once.
  if (filter.since) term("r.started >= $", PgParam::Text(*filter.since));
  if (filter.until) term("r.started < $", PgParam::Text(*filter.until));
  if (filter.verdict) term("r.overall = $", PgParam::Text(std::string(Name(*filter.verdict))));
  if (filter.host) term("r.host = $", PgParam::Text(*filter.host));
  if (filter.station) term("r.station = $", PgParam::Text(*filter.station));
  if (filter.product) term("r.uut_product_id = $", PgParam::Number(*filter.product));
  // In SQL no comparison with NULL is true, so an unknown product needs IS NULL and takes no
  // parameter. Together with `product` it matches no run, as both terms must hold.
  if (filter.productUnknown) terms.emplace_back("r.uut_product_id IS NULL");
  if (filter.serial) term("r.serial = $", PgParam::Text(*filter.serial));
  // Joined by AND without brackets of its own: a condition with an OR at its top level has to
  // bring them, or it would loosen the filter's terms.
  if (!more.empty()) terms.push_back(more);
  std::string where;
  // The first term gets WHERE and the later ones AND; with no terms the result is an empty string
  // and the statement reads every run.
  for (const std::string& text : terms) where += (where.empty() ? " WHERE " : " AND ") + text;
  return where;
}

// Has to name the same fields as Where. One that Where tests but this leaves out would make RunsOf
// skip the join and drop that term without an error. The limit is not among them, since it picks
// no runs by their content.
bool Filters(const RecordFilter& filter) {
  return filter.since || filter.until || filter.verdict || filter.host || filter.station ||
         filter.product || filter.productUnknown || filter.serial;
}

// For a table of rows per run: the join to runs and the filter, or only `more` without a filter.
std::string RunsOf(const std::string& alias, const RecordFilter& filter,
                   std::vector<PgParam>& params, const std::string& more = {}) {
  // Without a filter the runs table is not joined, so `more` may name only columns of the `alias`
  // table, never r's.
  if (!Filters(filter)) return more.empty() ? std::string() : " WHERE " + more;
  // For alias s and a filter on host alone this gives " JOIN runs r ON r.id = s.run_id WHERE
  // r.host = $1", ready to follow "FROM stages s".
  return " JOIN runs r ON r.id = " + alias + ".run_id" + Where(filter, params, more);
}

// Each row of the run's rows of `table` (of one pane where `pane` is given) handed to `onRow`;
// false when the read failed.
template <typename OnRow>
bool EachRowOfRun(PostgresConnection& connection, const ChildTable& table, std::int64_t id,
                  OnRow onRow, const char* pane = nullptr) {
  // Values are bound by position: the run's id is $1 and the pane, where one is given, $2. The
  // text from SelectOfRunSql has to number them the same way.
  std::vector<PgParam> params{PgParam::Number(id)};
  if (pane != nullptr) params.push_back(PgParam::Text(pane));
  // The whole answer is held here before the first row is handed on, so a failed read hands over
  // nothing from this table, and the rows stay valid for as long as `onRow` runs.
  const auto rows = connection.Query(SelectOfRunSql(table, '$'), params);
  if (!rows) return false;
  for (int i = 0; i < rows->Count(); ++i) onRow(PgRow{*rows, i});
  return true;
}

// The lists and panes of the record whose id it holds; false when a read failed.
bool ReadLists(PostgresConnection& connection, RunRecord& record, bool withResult,
               bool withDetail) {
  // The id comes from the record itself, so ReadServerRow has to have filled it first. On false
  // the record may hold some lists and not others; both callers then drop it.
  const std::int64_t id = record.identity.id;
  RunOutcome& run = record.outcome;
  // The && chain stops at the first failed read. A further statement would put its own error in
  // place of the one that Failure() is to report.
  const bool listed =
      EachRowOfRun(connection, kStages, id,
                   [&](const PgRow& row) { run.stages.push_back(StageFromRow(row)); }) &&
      EachRowOfRun(connection, kSlowDio, id,
                   [&](const PgRow& row) { run.slowDio.push_back(SlowDioPassFromRow(row)); }) &&
      EachRowOfRun(connection, kFastDio, id,
                   [&](const PgRow& row) { run.fastDio.push_back(FastDioTestFromRow(row)); });
  if (!listed) return false;
  for (const auto& [pane, lines, wanted] : {std::tuple{kResultPane, &run.resultPane, withResult},
                                            std::tuple{kDetailPane, &run.detailPane, withDetail}}) {
    // A pane that is not wanted costs no query, and its list is left untouched. Export leaves the
    // detail pane out this way for each record.
    if (!wanted) continue;
    // `lines` is a structured binding, which a lambda cannot capture by name before C++20; the
    // init-capture copies the pointer under the same name instead.
    const bool read = EachRowOfRun(
        connection, kPaneLines, id,
        [&, lines = lines](const PgRow& row) { lines->push_back(PaneLineFromRow(row)); }, pane);
    if (!read) return false;
  }
  return true;
}

RunRecord ReadServerRow(const PgRow& row) {
  RunRecord record = ReadRunRow(row);
  record.identity.station = row.Text(kStationColumn);
  return record;
}

void CountBits(std::uint32_t mask, std::int64_t count, LinesFigures& lines,
               std::int64_t LineFigures::*field) {
  for (std::size_t bit = 0; bit < lines.size(); ++bit) {
    if ((mask >> bit) & 1u) lines[bit].*field += count;
  }
}

}  // namespace

StoreResult<std::vector<RecordSummary>> PostgresRecordStore::List(const RecordFilter& filter) {
  using Result = StoreResult<std::vector<RecordSummary>>;
  if (const auto unready = Connect()) return Result::Failure(unready->problem, unready->error);
  std::vector<PgParam> params;
  // Newest first, with the id to settle equal start times, so that a limit cuts the list at the
  // same place each time.
  std::string sql = "SELECT " + ServerRunSelect() + " FROM runs r" + Where(filter, params) +
                    " ORDER BY r.started DESC, r.id DESC";
  if (filter.limit) {
    // Pushed after Where has added its values, so the limit takes the next free number: $3 after
    // two filter terms. PostgreSQL refuses a negative limit, which comes back as a failure.
    params.push_back(PgParam::Number(*filter.limit));
    sql += " LIMIT $" + std::to_string(params.size());
  }
  const auto rows = connection_.Query(sql, params);
  if (!rows) return Result::Failure(StoreProblem::Unusable, Failure());
  std::vector<RecordSummary> summaries;
  for (int i = 0; i < rows->Count(); ++i) {
    const RunRecord record = ReadServerRow(PgRow{*rows, i});
    summaries.push_back(
        RecordSummary{record.identity, record.outcome.verdict, record.outcome.ending});
  }
  return Result::Success(std::move(summaries));
}

StoreResult<RunRecord> PostgresRecordStore::Get(std::int64_t id) {
  using Result = StoreResult<RunRecord>;
  if (const auto unready = Connect()) return Result::Failure(unready->problem, unready->error);
  const auto rows = connection_.Query(
      "SELECT " + ServerRunSelect() + " FROM runs r WHERE r.id = $1", {PgParam::Number(id)});
  if (!rows) return Result::Failure(StoreProblem::Unusable, Failure());
  // An id that matches no row is no error to the server: the query succeeds with an empty result.
  // It is told apart here so that the caller can distinguish a missing record from a server that
  // cannot be used.
  if (rows->Count() == 0) {
    return Result::Failure(StoreProblem::NotFound,
                           "no record " + std::to_string(id) + " on records server " + shown_);
  }
  RunRecord record = ReadServerRow(PgRow{*rows, 0});
  if (!ReadLists(connection_, record, true, true)) {
    return Result::Failure(StoreProblem::Unusable, Failure());
  }
  return Result::Success(std::move(record));
}

StoreResult<std::int64_t> PostgresRecordStore::Export(const RecordFilter& filter,
                                                      bool withResultPane, const EachRecord& each) {
  using Result = StoreResult<std::int64_t>;
  if (const auto unready = Connect()) return Result::Failure(unready->problem, unready->error);
  // A cursor in a read-only transaction: one batch of rows in memory at a time, and one snapshot
  // of the records while stations go on forwarding.
  PgTransaction transaction(connection_);
  std::vector<PgParam> params;
  // Begin has to come first, as a cursor declared without HOLD lives only inside a transaction.
  // The filter's values are bound once, at DECLARE; the FETCH statements take none. Each early
  // return below leaves the transaction uncommitted, so its destructor rolls back, which also
  // closes the cursor.
  if (!transaction.Begin() ||
      !connection_.Query("DECLARE records_export NO SCROLL CURSOR FOR SELECT " + ServerRunSelect() +
                             " FROM runs r" + Where(filter, params) + " ORDER BY r.started, r.id",
                         params)) {
    return Result::Failure(StoreProblem::Unusable, Failure());
  }
  std::int64_t count = 0;
  for (;;) {
    const auto rows =
        connection_.Query("FETCH " + std::to_string(kExportBatch) + " FROM records_export");
    if (!rows) return Result::Failure(StoreProblem::Unusable, Failure());
    for (int i = 0; i < rows->Count(); ++i) {
      RunRecord record = ReadServerRow(PgRow{*rows, i});
      // These queries share the cursor's connection and transaction. That works because each FETCH
      // has been read to its end by then, and the cursor keeps its place between fetches.
      if (!ReadLists(connection_, record, withResultPane, false)) {
        return Result::Failure(StoreProblem::Unusable, Failure());
      }
      // Called with the transaction still open, so a slow receiver holds it open for longer.
      // Records already handed over are not taken back if a later fetch, list read or the commit
      // fails: the caller then gets a failure after having seen some of them.
      each(record);
      ++count;
    }
    // A short batch means the cursor is at its end. 450 runs come as 200, 200 and 50; 400 runs as
    // 200, 200 and an empty third batch, which ends the loop without adding to the count.
    if (rows->Count() < kExportBatch) break;
  }
  if (!transaction.Commit()) return Result::Failure(StoreProblem::Unusable, Failure());
  return Result::Success(count);
}

StoreResult<YieldFigures> PostgresRecordStore::Totals(const RecordFilter& filter) {
  using Result = StoreResult<YieldFigures>;
  if (const auto unready = Connect()) return Result::Failure(unready->problem, unready->error);
  std::vector<PgParam> params;
  // `params` is passed by reference, so Query sees the values that Where adds while the first
  // argument is built, whichever argument is evaluated first. Passing a copy here would lose that.
  // The same holds for the other calls that build their text in place.
  const auto rows =
      connection_.Query("SELECT count(*), count(*) FILTER (WHERE r.overall = 'PASS') FROM runs r" +
                            Where(filter, params),
                        params);
  if (!rows) return Result::Failure(StoreProblem::Unusable, Failure());
  // An aggregate without GROUP BY gives one row even when no run matches, so row 0 exists and
  // reads as zeros. The third figure is every run that is not a PASS: 10 runs with 7 passed give
  // 10, 7 and 3.
  YieldFigures figures{rows->Int(0, 0), rows->Int(0, 1), rows->Int(0, 0) - rows->Int(0, 1)};
  return Result::Success(figures);
}

StoreResult<std::vector<GroupFigures>> PostgresRecordStore::ByGroup(const RecordFilter& filter,
                                                                    YieldGrouping grouping) {
  using Result = StoreResult<std::vector<GroupFigures>>;
  if (const auto unready = Connect()) return Result::Failure(unready->problem, unready->error);
  // Stays in force for Product. It carries no collation because the product is a number, and
  // COLLATE applies to text alone. The key goes into the SQL as text, so it has to remain one of
  // the fixed strings here.
  const char* key = "r.uut_product_id";
  switch (grouping) {
    case YieldGrouping::Day:
      key = "substr(r.started, 1, 10) COLLATE \"C\"";
      break;
    case YieldGrouping::Host:
      key = "r.host COLLATE \"C\"";
      break;
    case YieldGrouping::Station:
      key = "r.station COLLATE \"C\"";
      break;
    case YieldGrouping::Product:
      break;
  }
  std::vector<PgParam> params;
  // Runs without a product share one NULL group, which NULLS FIRST puts at the head; PostgreSQL
  // would sort it last by default. GROUP BY takes a name for an input column before an output one,
  // so a runs column called g would change the grouping.
  const auto rows =
      connection_.Query(std::string("SELECT ") + key +
                            " AS g, count(*), count(*) FILTER (WHERE r.overall = "
                            "'PASS') FROM runs r" +
                            Where(filter, params) + " GROUP BY g ORDER BY g NULLS FIRST",
                        params);
  if (!rows) return Result::Failure(StoreProblem::Unusable, Failure());
  std::vector<GroupFigures> groups;
  for (int i = 0; i < rows->Count(); ++i) {
    GroupFigures group;
    group.group = GroupName(PgRow{*rows, i}, grouping);
    group.figures =
        YieldFigures{rows->Int(i, 1), rows->Int(i, 2), rows->Int(i, 1) - rows->Int(i, 2)};
    groups.push_back(std::move(group));
  }
  return Result::Success(std::move(groups));
}

StoreResult<std::vector<StageFigures>> PostgresRecordStore::ByStage(const RecordFilter& filter) {
  using Result = StoreResult<std::vector<StageFigures>>;
  if (const auto unready = Connect()) return Result::Failure(unready->problem, unready->error);
  std::vector<PgParam> params;
  // Stages are listed by first appearance: lowest run id, then position in that run. Run 3 at
  // position 2 gives 3 * 65536 + 2 = 196610, ahead of run 4 at position 0 with 262144. This holds
  // while positions stay below 65536.
  const auto rows = connection_.Query(
      "SELECT s.name, count(*), count(*) FILTER (WHERE s.verdict = 'FAIL'), "
      "count(*) FILTER (WHERE s.verdict = 'WARNING') FROM stages s" +
          RunsOf("s", filter, params) +
          " GROUP BY s.name ORDER BY min(s.run_id * 65536 + s.position)",
      params);
  if (!rows) return Result::Failure(StoreProblem::Unusable, Failure());
  std::vector<StageFigures> stages;
  for (int i = 0; i < rows->Count(); ++i) {
    stages.push_back(
        StageFigures{rows->Text(i, 0), rows->Int(i, 1), rows->Int(i, 2), rows->Int(i, 3)});
  }
  return Result::Success(std::move(stages));
}

StoreResult<LinesFigures> PostgresRecordStore::ByLine(const RecordFilter& filter) {
  using Result = StoreResult<LinesFigures>;
  if (const auto unready = Connect()) return Result::Failure(unready->problem, unready->error);
  LinesFigures lines{};
  std::vector<PgParam> params;
  const std::string held = HeldMaskSql("s");
  // The inner query merges a run's passes with bit_or, so a line at fault in several passes counts
  // once for that run. The outer one counts runs with equal masks. If one run has stuck_high 1 and
  // 3 in two passes and another has 3 in one, with their other masks equal, they give a single row
  // with h = 3 and count 2. Passes without any fault bit are left out beforehand.
  const auto slow = connection_.Query(
      "SELECT h, l, c, d, count(*) FROM (SELECT bit_or(s.stuck_high) AS h, "
      "bit_or(s.stuck_low) AS l, bit_or(s.complex) AS c, bit_or(" +
          held + ") AS d FROM slow_dio s" +
          RunsOf("s", filter, params,
                 "(s.stuck_high | s.stuck_low | s.complex | " + held + ") != 0") +
          " GROUP BY s.run_id) AS per_run GROUP BY h, l, c, d",
      params);
  if (!slow) return Result::Failure(StoreProblem::Unusable, Failure());
  for (int i = 0; i < slow->Count(); ++i) {
    const std::int64_t runs = slow->Int(i, 4);
    // Columns are read by position: h, l, c, d are 0 to 3 and the number of runs is 4. A change to
    // the select list has to be followed here.
    CountBits(static_cast<std::uint32_t>(slow->Int(i, 3)), runs, lines, &LineFigures::held);
    CountBits(static_cast<std::uint32_t>(slow->Int(i, 0)), runs, lines, &LineFigures::stuckHigh);
    CountBits(static_cast<std::uint32_t>(slow->Int(i, 1)), runs, lines, &LineFigures::stuckLow);
    CountBits(static_cast<std::uint32_t>(slow->Int(i, 2)), runs, lines, &LineFigures::complex);
  }
  // The second statement numbers its placeholders from $1 again. With a filter on host, the value
  // left over would make Where write $2, and the text would have no $1 for the first value.
  params.clear();
  const auto fast = connection_.Query(
      "SELECT f.high_mask | f.low_mask AS m, count(*) FROM fast_dio f" +
          RunsOf("f", filter, params, "(f.high_mask | f.low_mask) != 0") + " GROUP BY m",
      params);
  if (!fast) return Result::Failure(StoreProblem::Unusable, Failure());
  for (int i = 0; i < fast->Count(); ++i) {
    CountBits(static_cast<std::uint32_t>(fast->Int(i, 0)), fast->Int(i, 1), lines,
              &LineFigures::fastDio);
  }
  return Result::Success(lines);
}

StoreResult<std::vector<FailureFigures>> PostgresRecordStore::ByFailure(
    const RecordFilter& filter) {
  using Result = StoreResult<std::vector<FailureFigures>>;
  if (const auto unready = Connect()) return Result::Failure(unready->problem, unready->error);
  // Works on a copy with the verdict forced to FAIL, so a verdict asked for in the caller's filter
  // has no effect here.
  RecordFilter fails = filter;
  fails.verdict = RunVerdict::Fail;
  std::vector<PgParam> params;
  const auto rows = connection_.Query(
      "SELECT s.name COLLATE \"C\" AS stage, coalesce("
      "(SELECT p.stuck_high | p.stuck_low | p.complex | " +
          HeldMaskSql("p") +
          " FROM slow_dio p "
          "WHERE p.run_id = r.id AND 'Slow DIO pass ' || p.pass = s.name), "
          "(SELECT max(t.high_mask | t.low_mask) FROM fast_dio t "
          "WHERE t.run_id = r.id AND 'Fast DIO test ' || t.test = s.name), 0) AS lines, "
          "CASE WHEN s.name IS NULL THEN r.ending ELSE '' END COLLATE \"C\" AS how, count(*) AS n "
          "FROM runs r LEFT JOIN stages s ON s.run_id = r.id AND s.position = "
          "(SELECT min(x.position) FROM stages x WHERE x.run_id = r.id AND x.verdict = 'FAIL')" +
          Where(fails, params) +
          " GROUP BY stage, lines, how ORDER BY n DESC, stage NULLS FIRST, lines, how",
      params);
  if (!rows) return Result::Failure(StoreProblem::Unusable, Failure());
  std::vector<FailureFigures> failures;
  for (int i = 0; i < rows->Count(); ++i) {
    failures.push_back(FailureFigures{rows->Text(i, 0), static_cast<std::uint32_t>(rows->Int(i, 1)),
                                      rows->Text(i, 2), rows->Int(i, 3)});
  }
  return Result::Success(std::move(failures));
}

StoreResult<std::vector<StationFigures>> PostgresRecordStore::ByStationAnd(
    const RecordFilter& filter, StationSplit split) {
  using Result = StoreResult<std::vector<StationFigures>>;
  if (const auto unready = Connect()) return Result::Failure(unready->problem, unready->error);
  RecordFilter read = filter;
  // For this split the caller's verdict is replaced by FAIL; the other splits keep the filter as
  // given.
  if (split == StationSplit::FirstFailure) read.verdict = RunVerdict::Fail;
  std::vector<PgParam> params;
  const std::string where = Where(read, params, StationSplitCondition(split));
  const auto rows = connection_.Query(
      StationSplitSql(split, {"r.station COLLATE \"C\"", " COLLATE \"C\"", HeldMaskSql("s")},
                      where),
      params);
  if (!rows) return Result::Failure(StoreProblem::Unusable, Failure());
  StationSplitRows figures(split);
  // Rows go in one by one in the server's order, and the figures are taken with Finish only after
  // the last of them.
  for (int i = 0; i < rows->Count(); ++i) figures.Add(PgRow{*rows, i});
  return Result::Success(figures.Finish());
}

namespace {

// The padding makes ids compare as text in the order of their numbers: '9' sorts after '10', but
// '0...09' before '0...10'. 19 digits are enough for the largest 64-bit id, 9223372036854775807.
const BoardDialect kServerBoards{"f.station", " COLLATE \"C\"", " NULLS FIRST",
                                 "lpad(r.id::text, 19, '0')"};

// The board's runs, of one board when the filter names its serial; the filter's other terms pick
// boards by their first run, with `more`. Their values go to `params` in the text's order.
std::string BoardSql(const RecordFilter& filter, const char* more, std::vector<PgParam>& params,
                     std::string& where) {
  std::string serialWhere;
  if (filter.serial) {
    // The serial is pushed before Where runs, so it takes $1 and the first-run terms go on from
    // there: serial and host give $1 and $2. Its text starts with AND because it extends a
    // condition that BoardRunsSql already has.
    params.push_back(PgParam::Text(*filter.serial));
    serialWhere = " AND r.serial = $" + std::to_string(params.size());
  }
  RecordFilter first = filter;
  // The serial already narrows the runs themselves, so it is taken out of the copy; otherwise
  // Where would add it a second time with another parameter.
  first.serial.reset();
  where = Where(first, params, more);
  return BoardRunsSql(kServerBoards, serialWhere);
}

}  // namespace

StoreResult<BoardFigures> PostgresRecordStore::Boards(const RecordFilter& filter) {
  using Result = StoreResult<BoardFigures>;
  if (const auto unready = Connect()) return Result::Failure(unready->problem, unready->error);
  std::vector<PgParam> params;
  std::string where;
  // BoardSql fills `where` and `params` as well as returning the runs' text, so it stands in a
  // statement of its own. Nested in the next call, `where` could be read before it was filled.
  const std::string runs = BoardSql(filter, kBoardFirstRun, params, where);
  const auto rows = connection_.Query(BoardTotalsSql(runs, where), params);
  if (!rows) return Result::Failure(StoreProblem::Unusable, Failure());
  // Figures start at column 0 here, but at column 1 in BoardsByGroup, where the group comes first.
  // Row 0 is read without a check, so BoardTotalsSql has to give a row even when no board matches.
  return Result::Success(ReadBoardFigures(PgRow{*rows, 0}, 0));
}

StoreResult<std::vector<BoardGroupFigures>> PostgresRecordStore::BoardsByGroup(
    const RecordFilter& filter, YieldGrouping grouping) {
  using Result = StoreResult<std::vector<BoardGroupFigures>>;
  if (const auto unready = Connect()) return Result::Failure(unready->problem, unready->error);
  std::vector<PgParam> params;
  std::string where;
  const std::string runs = BoardSql(filter, kBoardFirstRun, params, where);
  const auto rows = connection_.Query(BoardGroupsSql(kServerBoards, grouping, runs, where), params);
  if (!rows) return Result::Failure(StoreProblem::Unusable, Failure());
  std::vector<BoardGroupFigures> groups;
  for (int i = 0; i < rows->Count(); ++i) {
    BoardGroupFigures group;
    group.group = GroupName(PgRow{*rows, i}, grouping);
    group.figures = ReadBoardFigures(PgRow{*rows, i}, 1);
    groups.push_back(std::move(group));
  }
  return Result::Success(std::move(groups));
}

namespace {

// The boards of BoardHistorySql's rows.
std::vector<BoardHistory> Histories(const PgRows& rows) {
  std::vector<BoardHistory> boards;
  // One board per row, in the order of the rows, so the ORDER BY each caller passes is the order
  // of its result.
  for (int i = 0; i < rows.Count(); ++i) boards.push_back(ReadBoardHistory(PgRow{rows, i}));
  return boards;
}

}  // namespace

StoreResult<std::vector<BoardHistory>> PostgresRecordStore::NeverPassed(
    const RecordFilter& filter) {
  using Result = StoreResult<std::vector<BoardHistory>>;
  if (const auto unready = Connect()) return Result::Failure(unready->problem, unready->error);
  std::vector<PgParam> params;
  std::string where;
  const std::string runs = BoardSql(filter, kBoardNeverPassed, params, where);
  const auto rows =
      connection_.Query(BoardHistorySql(runs, where, " ORDER BY r.serial COLLATE \"C\""), params);
  if (!rows) return Result::Failure(StoreProblem::Unusable, Failure());
  return Result::Success(Histories(*rows));
}

StoreResult<std::vector<BoardHistory>> PostgresRecordStore::MostRetested(const RecordFilter& filter,
                                                                         std::int64_t limit) {
  using Result = StoreResult<std::vector<BoardHistory>>;
  if (const auto unready = Connect()) return Result::Failure(unready->problem, unready->error);
  std::vector<PgParam> params;
  std::string where;
  const std::string runs = BoardSql(filter, kBoardRetested, params, where);
  // Has to follow BoardSql, so that the limit is the last value and params.size() below is its
  // number: $3 after a serial and a host.
  params.push_back(PgParam::Number(limit));
  // Boards with equally many runs are ordered by serial, so the limit keeps the same ones from
  // call to call while the records stay the same.
  const auto rows =
      connection_.Query(BoardHistorySql(runs, where,
                                        " ORDER BY r.n DESC, r.serial COLLATE \"C\" LIMIT $" +
                                            std::to_string(params.size())),
                        params);
  if (!rows) return Result::Failure(StoreProblem::Unusable, Failure());
  return Result::Success(Histories(*rows));
}

}  // namespace station::records
