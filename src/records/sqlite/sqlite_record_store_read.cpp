// The reading half of the SQLite store: listings and records, the figures computed in SQL over
// the rows they need, and the export streamed record by record. Reading never changes the file;
// where SQLite cannot read it in place without writing beside it (a read-only folder), the file
// is read as immutable, with a note.
#include <algorithm>
#include <cstdio>
#include <optional>
#include <type_traits>

#include "records/board_figures_sql.h"
#include "records/child_rows.h"
#include "records/figure_text.h"
#include "records/held_columns.h"
#include "records/outcome_names.h"
#include "records/sqlite/record_schema.h"
#include "records/sqlite/sqlite_record_store.h"
#include "records/sqlite/sqlite_store_rows.h"
#include "records/station_split.h"

namespace station::records {

namespace {

// Runs the statement to its end, calling onRow on each row; false when a step failed.
template <typename OnRow>
bool EachRow(SqliteStatement& statement, OnRow onRow) {
  for (;;) {
    switch (statement.Next()) {
      case SqliteStatement::Step::Row:
        onRow();
        break;
      case SqliteStatement::Step::Done:
        return true;
      case SqliteStatement::Step::Failed:
        return false;
    }
  }
}

// The lists and panes of one record; false when a read failed. A column that the file's schema
// version lacks reads as it did before the column came (SelectOfRunSql).
class ListReader {
 public:
  ListReader(SqliteDatabase& db, int schemaVersion)
      : stages_(db, SelectOfRunSql(kStages, '?', schemaVersion)),
        slow_(db, SelectOfRunSql(kSlowDio, '?', schemaVersion)),
        fast_(db, SelectOfRunSql(kFastDio, '?', schemaVersion)),
        lines_(db, SelectOfRunSql(kPaneLines, '?', schemaVersion)) {}

  bool Read(RunRecord& record, bool withResult, bool withDetail) {
    const std::int64_t id = record.identity.id;
    RunOutcome& run = record.outcome;
    const bool listed =
        Rows(stages_, id, [&] { run.stages.push_back(StageFromRow(stages_)); }) &&
        Rows(slow_, id, [&] { run.slowDio.push_back(SlowDioPassFromRow(slow_)); }) &&
        Rows(fast_, id, [&] { run.fastDio.push_back(FastDioTestFromRow(fast_)); });
    if (!listed) return false;
    if (withResult && !Pane(id, kResultPane, run.resultPane)) return false;
    return !withDetail || Pane(id, kDetailPane, run.detailPane);
  }

 private:
  // The run's rows (run_id is parameter 1), of one pane where `pane` is given.
  template <typename OnRow>
  static bool Rows(SqliteStatement& statement, std::int64_t id, OnRow onRow,
                   const char* pane = nullptr) {
    if (!statement.Reset() || !statement.Bind(1, id)) return false;
    if (pane != nullptr && !statement.Bind(Column(kPaneLines, "pane") + 1, std::string(pane))) {
      return false;
    }
    return EachRow(statement, onRow);
  }

  bool Pane(std::int64_t id, const char* pane, std::vector<std::string>& lines) {
    return Rows(
        lines_, id, [&] { lines.push_back(PaneLineFromRow(lines_)); }, pane);
  }

  SqliteStatement stages_;
  SqliteStatement slow_;
  SqliteStatement fast_;
  SqliteStatement lines_;
};

// An open, checked connection for reading.
struct Reader {
  SqliteDatabase db;
  int version = 0;
  std::string failure;  // empty when open
};

std::string RecoverHint(const std::filesystem::path& file) {
  return " (the file is damaged; what is readable of it can be recovered with: sqlite3 " +
         file.string() + " .recover)";
}

// The failure of a read on an open connection, with the way to recover a damaged file.
std::string ReadFailure(const SqliteDatabase& db, const std::filesystem::path& file) {
  return file.string() + ": " + db.Error() + (db.ErrorIsDamage() ? RecoverHint(file) : "");
}

bool OpenChecked(Reader& reader, const std::filesystem::path& file, OpenMode mode) {
  if (!reader.db.Open(file, mode)) {
    reader.failure = ReadFailure(reader.db, file);
    return false;
  }
  const SchemaResult schema = CheckForReading(reader.db);
  if (schema.check == SchemaCheck::Failed) {
    reader.failure = file.string() + ": " + schema.error;
    if (schema.damaged) reader.failure += RecoverHint(file);
    return false;
  }
  reader.version = schema.version;
  // A file from before version 5 has no production columns: a view of its runs in the place of
  // the table gives them as such runs are read (no serial, operator or plan; not a retest), so
  // that every query and filter reads every version alike. The view is the connection's own and
  // leaves the file as it is.
  if (reader.version < 5 &&
      !reader.db.Execute("CREATE TEMP VIEW runs AS SELECT *, NULL AS serial, NULL AS "
                         "operator_name, NULL AS production_plan, 0 AS retest FROM main.runs")) {
    reader.failure = ReadFailure(reader.db, file);
    return false;
  }
  return true;
}

void OpenForReading(Reader& reader, const std::filesystem::path& file,
                    const SqliteStoreOptions& options) {
  std::error_code ignored;
  if (!std::filesystem::exists(file, ignored)) {
    reader.failure = file.string() + ": no such file";
    return;
  }
  if (std::filesystem::is_directory(file, ignored)) {
    reader.failure = file.string() + ": a folder, not a file";
    return;
  }
  if (OpenChecked(reader, file, OpenMode::ReadOnly)) return;
  if (!reader.db.ErrorIsNoWriting()) return;
  // A file in WAL mode is read with an index beside it, which a read-only folder cannot hold:
  // read the file as it stands instead, with no lock.
  const std::string first = reader.failure;
  reader.db.Close();
  reader.failure.clear();
  if (!OpenChecked(reader, file, OpenMode::Immutable)) {
    reader.failure = first;
    return;
  }
  if (options.note) {
    options.note(file.string() + ": read as it stands (" + first.substr(file.string().size() + 2) +
                 "); a station writing it meanwhile is not seen");
  }
}

}  // namespace

std::string FilterClause(const RecordFilter& filter, const std::string& more) {
  std::vector<std::string> terms;
  if (filter.since) terms.emplace_back("r.started >= :since");
  if (filter.until) terms.emplace_back("r.started < :until");
  if (filter.verdict) terms.emplace_back("r.overall = :verdict");
  if (filter.host) terms.emplace_back("r.host = :host");
  // A file is one station's own: its station is its host.
  if (filter.station) terms.emplace_back("r.host = :station");
  if (filter.product) terms.emplace_back("r.uut_product_id = :product");
  if (filter.productUnknown) terms.emplace_back("r.uut_product_id IS NULL");
  if (filter.serial) terms.emplace_back("r.serial = :serial");
  if (!more.empty()) terms.push_back(more);
  std::string where;
  for (const std::string& term : terms) where += (where.empty() ? " WHERE " : " AND ") + term;
  return where;
}

namespace {

std::string Where(const RecordFilter& filter, const std::string& more = {}) {
  return FilterClause(filter, more);
}

bool Filters(const RecordFilter& filter) {
  return filter.since || filter.until || filter.verdict || filter.host || filter.station ||
         filter.product || filter.productUnknown || filter.serial;
}

bool BindFilter(SqliteStatement& statement, const RecordFilter& filter) {
  const std::optional<std::string> verdict =
      filter.verdict ? std::optional<std::string>(std::string(Name(*filter.verdict)))
                     : std::nullopt;
  std::optional<std::int64_t> product;
  if (filter.product) product = static_cast<std::int64_t>(*filter.product);
  return statement.Bind(":since", filter.since) && statement.Bind(":until", filter.until) &&
         statement.Bind(":verdict", verdict) && statement.Bind(":host", filter.host) &&
         statement.Bind(":station", filter.station) && statement.Bind(":product", product) &&
         statement.Bind(":serial", filter.serial) &&
         statement.Bind(":limit", filter.limit.value_or(-1));
}

// For a table of rows per run (`alias`.run_id): the join to runs and the filter, or nothing when
// no filter is given, so that the figures read that table alone.
std::string RunsOf(const std::string& alias, const RecordFilter& filter,
                   const std::string& more = {}) {
  if (!Filters(filter)) return more.empty() ? std::string() : " WHERE " + more;
  return " JOIN runs r ON r.id = " + alias + ".run_id" + Where(filter, more);
}

// Opens the file, prepares `sql` with the filter bound, runs it row by row; the result of
// `finish`, or the failure.
// `sql` is the text, or makes it for the file's schema version.
template <typename T, typename Sql, typename OnRow, typename Finish>
StoreResult<T> Figures(const std::filesystem::path& file, const SqliteStoreOptions& options,
                       const RecordFilter& filter, const Sql& sql, OnRow onRow, Finish finish) {
  Reader reader;
  OpenForReading(reader, file, options);
  if (!reader.failure.empty())
    return StoreResult<T>::Failure(StoreProblem::Unusable, reader.failure);
  std::string text;
  if constexpr (std::is_invocable_v<Sql, int>) {
    text = sql(reader.version);
  } else {
    text = sql;
  }
  SqliteStatement statement(reader.db, text);
  if (!BindFilter(statement, filter) || !EachRow(statement, [&] { onRow(statement); })) {
    return StoreResult<T>::Failure(StoreProblem::Unusable, ReadFailure(reader.db, file));
  }
  return StoreResult<T>::Success(finish());
}

void CountBits(std::uint32_t mask, std::int64_t count, LinesFigures& lines,
               std::int64_t LineFigures::*field) {
  for (std::size_t bit = 0; bit < lines.size(); ++bit) {
    if ((mask >> bit) & 1u) lines[bit].*field += count;
  }
}

}  // namespace

StoreResult<std::vector<RecordSummary>> SqliteRecordStore::List(const RecordFilter& filter) {
  using Result = StoreResult<std::vector<RecordSummary>>;
  Reader reader;
  OpenForReading(reader, current_, options_);
  if (!reader.failure.empty()) return Result::Failure(StoreProblem::Unusable, reader.failure);
  SqliteStatement select(reader.db, "SELECT " + RunSelectList(reader.version) + " FROM runs r" +
                                        Where(filter) +
                                        " ORDER BY r.started DESC, r.id DESC LIMIT :limit");
  std::vector<RecordSummary> summaries;
  const bool read = BindFilter(select, filter) && EachRow(select, [&] {
                      const RunRecord record = ReadRunRow(select);
                      summaries.push_back(RecordSummary{record.identity, record.outcome.verdict,
                                                        record.outcome.ending});
                    });
  if (!read) {
    return Result::Failure(StoreProblem::Unusable, ReadFailure(reader.db, current_));
  }
  return Result::Success(std::move(summaries));
}

StoreResult<RunRecord> SqliteRecordStore::Get(std::int64_t id) {
  auto records = GetMany({id});
  if (!records.value) return StoreResult<RunRecord>::Failure(records.problem, records.error);
  return StoreResult<RunRecord>::Success(std::move(records.value->front()));
}

StoreResult<std::int64_t> SqliteRecordStore::Export(const RecordFilter& filter, bool withResultPane,
                                                    const EachRecord& each) {
  using Result = StoreResult<std::int64_t>;
  Reader reader;
  OpenForReading(reader, current_, options_);
  if (!reader.failure.empty()) return Result::Failure(StoreProblem::Unusable, reader.failure);
  SqliteStatement select(reader.db, "SELECT " + RunSelectList(reader.version) + " FROM runs r" +
                                        Where(filter) + " ORDER BY r.started, r.id");
  ListReader lists(reader.db, reader.version);
  std::int64_t count = 0;
  bool listed = true;
  const bool read = BindFilter(select, filter) && EachRow(select, [&] {
                      if (!listed) return;
                      RunRecord record = ReadRunRow(select);
                      listed = lists.Read(record, withResultPane, false);
                      if (!listed) return;
                      each(record);
                      ++count;
                    });
  if (!read || !listed) {
    return Result::Failure(StoreProblem::Unusable, ReadFailure(reader.db, current_));
  }
  return Result::Success(count);
}

StoreResult<YieldFigures> SqliteRecordStore::Totals(const RecordFilter& filter) {
  YieldFigures figures;
  return Figures<YieldFigures>(
      current_, options_, filter,
      "SELECT count(*), coalesce(sum(r.overall = 'PASS'), 0) FROM runs r" + Where(filter),
      [&](const SqliteStatement& row) {
        figures.runs = row.Int(0);
        figures.passes = row.Int(1);
        figures.fails = figures.runs - figures.passes;
      },
      [&] { return figures; });
}

StoreResult<std::vector<GroupFigures>> SqliteRecordStore::ByGroup(const RecordFilter& filter,
                                                                  YieldGrouping grouping) {
  // A file is one station's own, with no station column: its station is its host.
  const char* key = grouping == YieldGrouping::Day ? "substr(r.started, 1, 10)"
                    : grouping == YieldGrouping::Host || grouping == YieldGrouping::Station
                        ? "r.host"
                        : "r.uut_product_id";
  std::vector<GroupFigures> groups;
  return Figures<std::vector<GroupFigures>>(
      current_, options_, filter,
      std::string("SELECT ") + key + " AS g, count(*), sum(r.overall = 'PASS') FROM runs r" +
          Where(filter) + " GROUP BY g ORDER BY g",
      [&](const SqliteStatement& row) {
        GroupFigures group;
        group.group = GroupName(row, grouping);
        group.figures.runs = row.Int(1);
        group.figures.passes = row.Int(2);
        group.figures.fails = group.figures.runs - group.figures.passes;
        groups.push_back(std::move(group));
      },
      [&] { return std::move(groups); });
}

StoreResult<std::vector<StageFigures>> SqliteRecordStore::ByStage(const RecordFilter& filter) {
  std::vector<StageFigures> stages;
  return Figures<std::vector<StageFigures>>(
      current_, options_, filter,
      "SELECT s.name, count(*), sum(s.verdict = 'FAIL'), sum(s.verdict = 'WARNING') "
      "FROM stages s" +
          RunsOf("s", filter) + " GROUP BY s.name ORDER BY min(s.run_id * 65536 + s.position)",
      [&](const SqliteStatement& row) {
        stages.push_back(StageFigures{row.Text(0), row.Int(1), row.Int(2), row.Int(3)});
      },
      [&] { return std::move(stages); });
}

StoreResult<LinesFigures> SqliteRecordStore::ByLine(const RecordFilter& filter) {
  // Per run, the bits any of its passes reported (bit_or); then how many runs share each set of
  // bits. Only runs with a stuck or held bit are grouped, and the few groups are spread over the
  // lines.
  LinesFigures lines{};
  const auto slowSql = [&](int version) {
    const std::string held = HeldMaskSql("s", version >= 4);
    return "SELECT h, l, c, d, count(*) FROM (SELECT bit_or(s.stuck_high) AS h, "
           "bit_or(s.stuck_low) AS l, bit_or(s.complex) AS c, bit_or(" +
           held + ") AS d FROM slow_dio s" +
           RunsOf("s", filter, "(s.stuck_high | s.stuck_low | s.complex | " + held + ") != 0") +
           " GROUP BY s.run_id) GROUP BY h, l, c, d";
  };
  auto slow = Figures<LinesFigures>(
      current_, options_, filter, slowSql,
      [&](const SqliteStatement& row) {
        const std::int64_t runs = row.Int(4);
        CountBits(static_cast<std::uint32_t>(row.Int(0)), runs, lines, &LineFigures::stuckHigh);
        CountBits(static_cast<std::uint32_t>(row.Int(1)), runs, lines, &LineFigures::stuckLow);
        CountBits(static_cast<std::uint32_t>(row.Int(2)), runs, lines, &LineFigures::complex);
        CountBits(static_cast<std::uint32_t>(row.Int(3)), runs, lines, &LineFigures::held);
      },
      [&] { return lines; });
  if (!slow.value) return slow;
  return Figures<LinesFigures>(
      current_, options_, filter,
      "SELECT f.high_mask | f.low_mask AS m, count(*) FROM fast_dio f" +
          RunsOf("f", filter, "(f.high_mask | f.low_mask) != 0") + " GROUP BY m",
      [&](const SqliteStatement& row) {
        CountBits(static_cast<std::uint32_t>(row.Int(0)), row.Int(1), lines, &LineFigures::fastDio);
      },
      [&] { return lines; });
}

StoreResult<std::vector<FailureFigures>> SqliteRecordStore::ByFailure(const RecordFilter& filter) {
  std::vector<FailureFigures> failures;
  RecordFilter fails = filter;
  fails.verdict = RunVerdict::Fail;
  const auto sql = [&](int version) {
    return "SELECT s.name AS stage, coalesce("
           "(SELECT p.stuck_high | p.stuck_low | p.complex | " +
           HeldMaskSql("p", version >= 4) +
           " FROM slow_dio p "
           "WHERE p.run_id = r.id AND 'Slow DIO pass ' || p.pass = s.name), "
           "(SELECT max(t.high_mask | t.low_mask) FROM fast_dio t "
           "WHERE t.run_id = r.id AND 'Fast DIO test ' || t.test = s.name), 0) AS lines, "
           "CASE WHEN s.name IS NULL THEN r.ending ELSE '' END AS how, count(*) AS n "
           "FROM runs r LEFT JOIN stages s ON s.run_id = r.id AND s.position = "
           "(SELECT min(x.position) FROM stages x WHERE x.run_id = r.id AND x.verdict = 'FAIL')" +
           Where(fails) + " GROUP BY stage, lines, how ORDER BY n DESC, stage, lines, how";
  };
  return Figures<std::vector<FailureFigures>>(
      current_, options_, fails, sql,
      [&](const SqliteStatement& row) {
        failures.push_back(FailureFigures{row.Text(0), static_cast<std::uint32_t>(row.Int(1)),
                                          row.Text(2), row.Int(3)});
      },
      [&] { return std::move(failures); });
}

StoreResult<std::vector<StationFigures>> SqliteRecordStore::ByStationAnd(const RecordFilter& filter,
                                                                         StationSplit split) {
  RecordFilter read = filter;
  if (split == StationSplit::FirstFailure) read.verdict = RunVerdict::Fail;
  StationSplitRows rows(split);
  // A file is one station's own, with no station column: its station is its host.
  const auto sql = [&](int version) {
    return StationSplitSql(split, {"r.host", "", HeldMaskSql("s", version >= 4)},
                           Where(read, StationSplitCondition(split)));
  };
  return Figures<std::vector<StationFigures>>(
      current_, options_, read, sql, [&](const SqliteStatement& row) { rows.Add(row); },
      [&] { return rows.Finish(); });
}

namespace {

// A file is one station's own, with no station column: its station is its host.
const BoardDialect kFileBoards{"f.host", "", "", "printf('%019d', r.id)"};

// The board's runs, of one board when the filter names its serial; the filter's other terms pick
// boards by their first run, with `more`.
std::string BoardSql(const RecordFilter& filter, const char* more, std::string& where) {
  RecordFilter first = filter;
  first.serial.reset();
  first.limit.reset();
  where = FilterClause(first, more);
  return BoardRunsSql(kFileBoards, filter.serial ? " AND r.serial = :serial" : "");
}

}  // namespace

StoreResult<BoardFigures> SqliteRecordStore::Boards(const RecordFilter& filter) {
  BoardFigures figures;
  std::string where;
  const std::string runs = BoardSql(filter, kBoardFirstRun, where);
  return Figures<BoardFigures>(
      current_, options_, filter, BoardTotalsSql(runs, where),
      [&](const SqliteStatement& row) { figures = ReadBoardFigures(row, 0); },
      [&] { return figures; });
}

StoreResult<std::vector<BoardGroupFigures>> SqliteRecordStore::BoardsByGroup(
    const RecordFilter& filter, YieldGrouping grouping) {
  std::vector<BoardGroupFigures> groups;
  std::string where;
  const std::string runs = BoardSql(filter, kBoardFirstRun, where);
  return Figures<std::vector<BoardGroupFigures>>(
      current_, options_, filter, BoardGroupsSql(kFileBoards, grouping, runs, where),
      [&](const SqliteStatement& row) {
        BoardGroupFigures group;
        group.group = GroupName(row, grouping);
        group.figures = ReadBoardFigures(row, 1);
        groups.push_back(std::move(group));
      },
      [&] { return std::move(groups); });
}

StoreResult<std::vector<BoardHistory>> SqliteRecordStore::NeverPassed(const RecordFilter& filter) {
  std::vector<BoardHistory> boards;
  std::string where;
  const std::string runs = BoardSql(filter, kBoardNeverPassed, where);
  return Figures<std::vector<BoardHistory>>(
      current_, options_, filter, BoardHistorySql(runs, where, " ORDER BY r.serial"),
      [&](const SqliteStatement& row) { boards.push_back(ReadBoardHistory(row)); },
      [&] { return std::move(boards); });
}

StoreResult<std::vector<BoardHistory>> SqliteRecordStore::MostRetested(const RecordFilter& filter,
                                                                       std::int64_t limit) {
  std::vector<BoardHistory> boards;
  std::string where;
  const std::string runs = BoardSql(filter, kBoardRetested, where);
  RecordFilter bound = filter;
  bound.limit = limit;
  return Figures<std::vector<BoardHistory>>(
      current_, options_, bound,
      BoardHistorySql(runs, where, " ORDER BY r.n DESC, r.serial LIMIT :limit"),
      [&](const SqliteStatement& row) { boards.push_back(ReadBoardHistory(row)); },
      [&] { return std::move(boards); });
}

StoreResult<std::vector<RunRecord>> SqliteRecordStore::GetMany(
    const std::vector<std::int64_t>& ids) {
  using Result = StoreResult<std::vector<RunRecord>>;
  Reader reader;
  OpenForReading(reader, current_, options_);
  if (!reader.failure.empty()) return Result::Failure(StoreProblem::Unusable, reader.failure);
  SqliteStatement select(reader.db,
                         "SELECT " + RunSelectList(reader.version) + " FROM runs r WHERE r.id = ?");
  ListReader lists(reader.db, reader.version);
  std::vector<RunRecord> records;
  records.reserve(ids.size());
  for (const std::int64_t id : ids) {
    const bool bound = select.Bind(1, id);
    const SqliteStatement::Step step = bound ? select.Next() : SqliteStatement::Step::Failed;
    if (step == SqliteStatement::Step::Done) {
      return Result::Failure(StoreProblem::NotFound,
                             "no record " + std::to_string(id) + " in " + current_.string());
    }
    RunRecord record;
    if (step == SqliteStatement::Step::Row) record = ReadRunRow(select);
    if (step == SqliteStatement::Step::Failed || !lists.Read(record, true, true) ||
        !select.Reset()) {
      return Result::Failure(StoreProblem::Unusable, ReadFailure(reader.db, current_));
    }
    records.push_back(std::move(record));
  }
  return Result::Success(std::move(records));
}

}  // namespace station::records
