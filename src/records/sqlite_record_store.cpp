/*
 * Saves, lists and reads run records, opening a fresh connection for each attempt on a file. A
 * save goes through WriteTo, which prepares the schema and lets InsertRecord fill the runs row and
 * its child tables in one transaction; a damaged file sends Save on to the next numbered file.
 * Reads go through OpenForReading, then FilteredIds picks the ids where a filter is given, and
 * ReadRecords builds the records, using ListReader for the child tables. The inner functions
 * return an empty optional or false on failure and leave the message in the database object, so
 * the public methods must take it before that object goes. current_ and currentIndex_ carry the
 * choice of file from one call to the next.
 */
#include "records/sqlite_record_store.h"

#include <algorithm>
#include <optional>
#include <sstream>

#include "records/outcome_names.h"
#include "records/record_schema.h"

namespace station::records {

namespace {

// Save stops moving on at this index, so the last file tried for records.sqlite is
// records.99.sqlite.
constexpr int kMostBesideFiles = 99;
constexpr const char* kResultPane = "result";
constexpr const char* kDetailPane = "detail";

// The order is a contract with ReadRunRow, which reads by number. With id at 0, a column's number
// here equals its parameter number in InsertRecord: started is 1 in both, fifo_verdict 29 in both.
// A column added in the middle shifts every later number in both functions.
constexpr const char* kRunColumns =
    "id, started, ended, duration_ms, host, program, version, simulated, scenario, "
    "reference_index, reference_product_id, uut_index, uut_product_id, check_dio_config, "
    "check_slow_dio, check_fifo_size, verbose_log, clock_mhz, selection, tests, overall, ending, "
    "ref_disconnected, uut_disconnected, lockup_threads, lockup_board, lockup_board_name, "
    "fifo_measured, fifo_expected, fifo_verdict";

// The inverse of SplitTests: {2, 0, 3} becomes "2,0,3", and an empty list becomes an empty string,
// which reads back as an empty list.
std::string JoinTests(const std::vector<int>& tests) {
  std::string text;
  for (const int test : tests) {
    if (!text.empty()) text += ',';
    text += std::to_string(test);
  }
  return text;
}

// Reads "2,0,3"; what is not a small number (a file edited by hand) is left out.
std::vector<int> SplitTests(const std::string& text) {
  std::vector<int> tests;
  std::istringstream in(text);
  for (std::string item; std::getline(in, item, ',');) {
    // At most four characters means at most 9999, so std::stoi below cannot overflow and throw.
    if (item.empty() || item.size() > 4) continue;
    // Digits only: a sign or a space drops the item, so "12,,x7,12345,3" gives 12 and 3.
    if (item.find_first_not_of("0123456789") != std::string::npos) continue;
    tests.push_back(std::stoi(item));
  }
  return tests;
}

// Widening to 64 bits keeps large ids positive in SQLite's signed integers: 4294967295 is stored
// as that number and OptionalU32 brings it back unchanged. An absent id becomes NULL.
std::optional<std::int64_t> OptionalId(const std::optional<std::uint32_t>& value) {
  if (!value) return std::nullopt;
  return static_cast<std::int64_t>(*value);
}

std::optional<std::uint32_t> OptionalU32(const std::optional<std::int64_t>& value) {
  if (!value) return std::nullopt;
  return static_cast<std::uint32_t>(*value);
}

// Text that names no value of the enum gives the fallback instead of failing the read, so one
// unknown word does not make the whole record unreadable.
template <typename Enum>
Enum Parsed(const std::string& text, Enum fallback) {
  return FromName<Enum>(text).value_or(fallback);
}

// Writes the whole record inside the caller's transaction; the new record's number, or nothing
// (the database keeps the error).
std::optional<std::int64_t> InsertRecord(SqliteDatabase& db, const RunRecord& record) {
  const RunIdentity& who = record.identity;
  const RunOutcome& run = record.outcome;
  SqliteStatement row(db,
                      "INSERT INTO runs (started, ended, duration_ms, host, program, version, "
                      "simulated, scenario, reference_index, reference_product_id, uut_index, "
                      "uut_product_id, check_dio_config, check_slow_dio, check_fifo_size, "
                      "verbose_log, clock_mhz, selection, tests, overall, ending, "
                      "ref_disconnected, uut_disconnected, lockup_threads, lockup_board, "
                      "lockup_board_name, fifo_measured, fifo_expected, fifo_verdict) VALUES "
                      "(?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?)");
  // Decides whether the board columns get values or NULL, so that a run without a lock-up does not
  // appear to name board 0.
  const bool lockedUp = run.lockUp.threads != LockedThreads::None;
  const std::optional<FifoCheckResult>& fifo = run.fifo;
  // The && chain stops at the first bind that fails, so the error kept in the database is that
  // one's. The bool fields are widened to 64-bit integers and stored as 0 or 1.
  bool bound =
      row.Bind(1, who.started) && row.Bind(2, who.ended) && row.Bind(3, who.durationMs) &&
      row.Bind(4, who.host) && row.Bind(5, who.program) && row.Bind(6, who.version) &&
      row.Bind(7, std::int64_t{who.simulated}) && row.Bind(8, who.scenario) &&
      row.Bind(9, std::int64_t{run.reference.index}) &&
      row.Bind(10, OptionalId(run.reference.productId)) &&
      row.Bind(11, std::int64_t{run.uut.index}) && row.Bind(12, OptionalId(run.uut.productId)) &&
      row.Bind(13, std::int64_t{run.options.checkDioConfig}) &&
      row.Bind(14, std::int64_t{run.options.checkSlowDio}) &&
      row.Bind(15, std::int64_t{run.options.checkFifoSize}) &&
      row.Bind(16, std::int64_t{run.options.verboseLog}) &&
      row.Bind(17, std::int64_t{run.options.clockMHz}) &&
      row.Bind(18, std::string(Name(run.options.selection))) &&
      row.Bind(19, JoinTests(run.options.tests)) && row.Bind(20, std::string(Name(run.verdict))) &&
      row.Bind(21, std::string(Name(run.ending))) &&
      row.Bind(22, std::int64_t{run.refDisconnected}) &&
      row.Bind(23, std::int64_t{run.uutDisconnected}) &&
      row.Bind(24, std::string(Name(run.lockUp.threads)));
  bound = bound && (lockedUp ? row.Bind(25, std::int64_t{run.lockUp.board}) &&
                                   row.Bind(26, run.lockUp.boardName)
                             : row.BindNull(25) && row.BindNull(26));
  // The three fifo columns are filled or left NULL together; ReadRunRow relies on this when it
  // tests only column 29.
  bound = bound && (fifo ? row.Bind(27, std::int64_t{fifo->measuredBytes}) &&
                               row.Bind(28, std::int64_t{fifo->expectedBytes}) &&
                               row.Bind(29, std::string(Name(fifo->verdict)))
                         : row.BindNull(27) && row.BindNull(28) && row.BindNull(29));
  if (!bound || !row.Run()) return std::nullopt;
  // This must be read before the inserts below, since a later insert on the same connection can
  // change the last row id. The child rows use it as their link to the run.
  const std::int64_t id = db.LastInsertId();

  // This insert and the three below name no columns, so their values must match the number and
  // order of the columns in each table.
  SqliteStatement stage(db, "INSERT INTO stages VALUES (?,?,?,?)");
  for (std::size_t i = 0; i < run.stages.size(); ++i) {
    // The index is stored as the position, from 0, and ListReader sorts by it to restore the
    // order. Reset closes the chain so that the one prepared statement can be bound again for the
    // next stage.
    if (!(stage.Bind(1, id) && stage.Bind(2, static_cast<std::int64_t>(i)) &&
          stage.Bind(3, run.stages[i].name) &&
          stage.Bind(4, std::string(Name(run.stages[i].verdict))) && stage.Run() &&
          stage.Reset())) {
      return std::nullopt;
    }
  }
  SqliteStatement slow(db, "INSERT INTO slow_dio VALUES (?,?,?,?,?,?)");
  // No list index is stored here: the pass number is the sort key on reading, so the passes come
  // back in order of number, whatever their order in the list.
  for (const SlowDioPassOutcome& pass : run.slowDio) {
    if (!(slow.Bind(1, id) && slow.Bind(2, std::int64_t{pass.pass}) &&
          slow.Bind(3, std::int64_t{pass.mismatches}) &&
          slow.Bind(4, std::int64_t{pass.stuckHigh}) && slow.Bind(5, std::int64_t{pass.stuckLow}) &&
          slow.Bind(6, std::int64_t{pass.complex}) && slow.Run() && slow.Reset())) {
      return std::nullopt;
    }
  }
  SqliteStatement fast(db, "INSERT INTO fast_dio VALUES (?,?,?,?,?,?,?)");
  // The position is kept apart from the test number, so the same test may appear twice in a run
  // and still read back in its place.
  for (std::size_t i = 0; i < run.fastDio.size(); ++i) {
    const FastDioTestOutcome& test = run.fastDio[i];
    if (!(fast.Bind(1, id) && fast.Bind(2, static_cast<std::int64_t>(i)) &&
          fast.Bind(3, std::int64_t{test.test}) && fast.Bind(4, std::string(Name(test.verdict))) &&
          fast.Bind(5, std::int64_t{test.mismatches}) &&
          fast.Bind(6, std::int64_t{test.highMask}) && fast.Bind(7, std::int64_t{test.lowMask}) &&
          fast.Run() && fast.Reset())) {
      return std::nullopt;
    }
  }
  // The panes' text is kept as the station's own bytes (Windows-1252), so that it reads back
  // exactly as it stood.
  SqliteStatement line(db, "INSERT INTO pane_lines VALUES (?,?,?,?)");
  for (const auto& [pane, lines] :
       {std::pair{kResultPane, &run.resultPane}, std::pair{kDetailPane, &run.detailPane}}) {
    for (std::size_t i = 0; i < lines->size(); ++i) {
      if (!(line.Bind(1, id) && line.Bind(2, std::string(pane)) &&
            line.Bind(3, static_cast<std::int64_t>(i)) && line.BindBlob(4, (*lines)[i]) &&
            line.Run() && line.Reset())) {
        return std::nullopt;
      }
    }
  }
  return id;
}

// Reads the runs row the statement stands on (columns in kRunColumns order).
RunRecord ReadRunRow(const SqliteStatement& row) {
  RunRecord record;
  RunIdentity& who = record.identity;
  RunOutcome& run = record.outcome;
  who.id = row.Int(0);
  who.started = row.Text(1);
  who.ended = row.Text(2);
  who.durationMs = row.Int(3);
  who.host = row.Text(4);
  who.program = row.Text(5);
  who.version = row.Text(6);
  who.simulated = row.Int(7) != 0;
  who.scenario = row.OptionalText(8);
  run.reference.index = static_cast<std::uint32_t>(row.Int(9));
  run.reference.productId = OptionalU32(row.OptionalInt(10));
  run.uut.index = static_cast<std::uint32_t>(row.Int(11));
  run.uut.productId = OptionalU32(row.OptionalInt(12));
  run.options.checkDioConfig = row.Int(13) != 0;
  run.options.checkSlowDio = row.Int(14) != 0;
  run.options.checkFifoSize = row.Int(15) != 0;
  run.options.verboseLog = row.Int(16) != 0;
  run.options.clockMHz = static_cast<std::uint32_t>(row.Int(17));
  // The fallbacks here and below decide how an unknown word reads: an unknown verdict counts as
  // Fail, while an unknown ending counts as Completed.
  run.options.selection = Parsed(row.Text(18), TestSelection::Listed);
  run.options.tests = SplitTests(row.Text(19));
  run.verdict = Parsed(row.Text(20), RunVerdict::Fail);
  run.ending = Parsed(row.Text(21), RunEnding::Completed);
  run.refDisconnected = row.Int(22) != 0;
  run.uutDisconnected = row.Int(23) != 0;
  run.lockUp.threads = Parsed(row.Text(24), LockedThreads::None);
  // NULL leaves the board at its default value; the name needs no such test, because Text gives an
  // empty string for NULL.
  if (!row.IsNull(25)) run.lockUp.board = static_cast<std::uint32_t>(row.Int(25));
  run.lockUp.boardName = row.Text(26);
  // The verdict column stands for the whole check: when it is NULL, run.fifo stays empty, which
  // differs from a check that was made but got the NotMeasured verdict.
  if (!row.IsNull(29)) {
    run.fifo = FifoCheckResult{Parsed(row.Text(29), FifoVerdict::NotMeasured),
                               static_cast<std::int32_t>(row.Int(27)),
                               static_cast<std::int32_t>(row.Int(28))};
  }
  return record;
}

// The lists and panes of one record; false when a read failed.
class ListReader {
 public:
  // The four statements are prepared once and reused for each record. A failed prepare is not
  // reported here: it shows as false from Read, when Rows tries to reset that statement.
  explicit ListReader(SqliteDatabase& db)
      : stages_(db, "SELECT name, verdict FROM stages WHERE run_id = ? ORDER BY position"),
        slow_(db,
              "SELECT pass, mismatches, stuck_high, stuck_low, complex FROM slow_dio "
              "WHERE run_id = ? ORDER BY pass"),
        fast_(db,
              "SELECT test, verdict, mismatches, high_mask, low_mask FROM fast_dio "
              "WHERE run_id = ? ORDER BY position"),
        lines_(db, "SELECT text FROM pane_lines WHERE run_id = ? AND pane = ? ORDER BY line") {}

  // Appends to the record's lists without clearing them, so it expects a record fresh from
  // ReadRunRow, with its id already set. After a false return the lists may be partly filled, and
  // ReadRecords drops the record.
  bool Read(RunRecord& record, bool withDetail) {
    const std::int64_t id = record.identity.id;
    RunOutcome& run = record.outcome;
    const bool listed =
        Rows(stages_, id,
             [&] {
               run.stages.push_back(
                   StageOutcome{stages_.Text(0), Parsed(stages_.Text(1), StageVerdict::Fail)});
             }) &&
        Rows(slow_, id,
             [&] {
               run.slowDio.push_back(SlowDioPassOutcome{static_cast<int>(slow_.Int(0)),
                                                        static_cast<int>(slow_.Int(1)),
                                                        static_cast<std::uint32_t>(slow_.Int(2)),
                                                        static_cast<std::uint32_t>(slow_.Int(3)),
                                                        static_cast<std::uint32_t>(slow_.Int(4))});
             }) &&
        Rows(fast_, id, [&] {
          run.fastDio.push_back(FastDioTestOutcome{
              static_cast<int>(fast_.Int(0)), Parsed(fast_.Text(1), StageVerdict::Fail),
              static_cast<int>(fast_.Int(2)), static_cast<std::uint16_t>(fast_.Int(3)),
              static_cast<std::uint16_t>(fast_.Int(4))});
        });
    if (!listed || !Pane(id, kResultPane, run.resultPane)) return false;
    // A caller that did not ask for the detail pane gets it empty, which does not mean that the
    // run had none.
    return !withDetail || Pane(id, kDetailPane, run.detailPane);
  }

 private:
  // Runs one of the list queries from the start and calls onRow for each row. onRow reads the
  // columns of the same statement, so it must copy what it needs before the next step. A pane is
  // given only for lines_, the one query with a second parameter.
  template <typename OnRow>
  static bool Rows(SqliteStatement& statement, std::int64_t id, OnRow onRow,
                   const char* pane = nullptr) {
    // Resetting first clears what the previous record left behind and is harmless on a statement
    // not yet run.
    if (!statement.Reset() || !statement.Bind(1, id)) return false;
    if (pane != nullptr && !statement.Bind(2, std::string(pane))) return false;
    for (;;) {
      switch (statement.Next()) {
        case SqliteStatement::Step::Row:
          onRow();
          break;
        case SqliteStatement::Step::Done:
          // No rows is a success: a run without stages or slow passes simply keeps an empty list.
          return true;
        case SqliteStatement::Step::Failed:
          return false;
      }
    }
  }

  bool Pane(std::int64_t id, const char* pane, std::vector<std::string>& lines) {
    return Rows(
        lines_, id, [&] { lines.push_back(lines_.Text(0)); }, pane);
  }

  // Each of these refers to the database given to the constructor, so a ListReader has to be gone
  // before that database closes.
  SqliteStatement stages_;
  SqliteStatement slow_;
  SqliteStatement fast_;
  SqliteStatement lines_;
};

// An open, checked connection for reading, or the failure.
template <typename T>
std::optional<StoreResult<T>> OpenForReading(SqliteDatabase& db,
                                             const std::filesystem::path& file) {
  std::error_code ignored;
  // Looking first gives a plain message for the common mistakes. The error_code overload does not
  // throw, and a path that cannot be examined counts as missing.
  if (!std::filesystem::exists(file, ignored)) {
    return StoreResult<T>::Failure(StoreProblem::Unusable, file.string() + ": no such file");
  }
  if (std::filesystem::is_directory(file, ignored)) {
    return StoreResult<T>::Failure(StoreProblem::Unusable,
                                   file.string() + ": a folder, not a file");
  }
  if (!db.Open(file.string(), OpenMode::ReadOnly)) {
    return StoreResult<T>::Failure(StoreProblem::Unusable, file.string() + ": " + db.Error());
  }
  const SchemaResult schema = CheckForReading(db);
  if (schema.check == SchemaCheck::Failed) {
    return StoreResult<T>::Failure(StoreProblem::Unusable, file.string() + ": " + schema.error);
  }
  return std::nullopt;
}

// The ids of the records that pass the filter, oldest first.
std::optional<std::vector<std::int64_t>> FilteredIds(SqliteDatabase& db,
                                                     const RecordFilter& filter) {
  // A bound that was not given is bound as NULL, which makes its "IS NULL" test true and lets
  // every row through. The since bound is inclusive and the until bound exclusive, so adjoining
  // periods do not share a run.
  SqliteStatement select(db,
                         "SELECT id FROM runs WHERE (?1 IS NULL OR started >= ?1) AND "
                         "(?2 IS NULL OR started < ?2) AND (?3 IS NULL OR overall = ?3) "
                         "ORDER BY id DESC LIMIT ?4");
  const std::optional<std::string> verdict =
      filter.verdict ? std::optional<std::string>(std::string(Name(*filter.verdict)))
                     : std::nullopt;
  if (!(select.Bind(1, filter.since) && select.Bind(2, filter.until) && select.Bind(3, verdict) &&
        select.Bind(4, filter.limit.value_or(-1)))) {
    return std::nullopt;
  }
  std::vector<std::int64_t> ids;
  for (;;) {
    const SqliteStatement::Step step = select.Next();
    if (step == SqliteStatement::Step::Failed) return std::nullopt;
    if (step == SqliteStatement::Step::Done) break;
    ids.push_back(select.Int(0));
  }
  // Sorting downwards lets the limit keep the newest records, and the reversal puts those in
  // ascending order: of ids 1 to 5 with a limit of 2, the query gives 5, 4 and the caller gets 4,
  // 5.
  std::reverse(ids.begin(), ids.end());
  return ids;
}

// Reads the records with these ids, oldest first; the lists too unless only a summary is wanted.
std::optional<std::vector<RunRecord>> ReadRecords(SqliteDatabase& db,
                                                  const std::vector<std::int64_t>& ids,
                                                  bool withLists, bool withDetail) {
  SqliteStatement select(db, std::string("SELECT ") + kRunColumns + " FROM runs WHERE id = ?");
  ListReader lists(db);
  std::vector<RunRecord> records;
  for (const std::int64_t id : ids) {
    if (!select.Reset() || !select.Bind(1, id)) return std::nullopt;
    const SqliteStatement::Step step = select.Next();
    if (step == SqliteStatement::Step::Failed) return std::nullopt;
    // An id without a row is skipped and is not an error, so the result can be shorter than ids;
    // Get recognizes an unknown id by the empty result.
    if (step == SqliteStatement::Step::Done) continue;
    RunRecord record = ReadRunRow(select);
    if (withLists && !lists.Read(record, withDetail)) return std::nullopt;
    records.push_back(std::move(record));
  }
  return records;
}

// Damaged is kept apart from Failed because only damage makes Save try another file; a locked file
// or a full disk would not justify splitting the records.
enum class WriteOutcome { Saved, Damaged, Failed };

// The id has a meaning only with Saved, and the error only with the other two outcomes.
struct WriteAttempt {
  WriteOutcome outcome = WriteOutcome::Failed;
  std::int64_t id = 0;
  std::string error;
};

WriteAttempt WriteTo(const std::filesystem::path& file, const RunRecord& record) {
  // A first save makes the folder; when that fails, opening the file says why.
  std::error_code ignored;
  if (file.has_parent_path()) std::filesystem::create_directories(file.parent_path(), ignored);
  SqliteDatabase db;
  const auto failed = [&](std::string message, bool damaged) {
    return WriteAttempt{damaged ? WriteOutcome::Damaged : WriteOutcome::Failed, 0,
                        file.string() + ": " + message};
  };
  if (!db.Open(file.string(), OpenMode::ReadWrite)) {
    return failed(db.Error(), db.ErrorIsDamage());
  }
  const SchemaResult schema = PrepareForWriting(db);
  if (schema.check == SchemaCheck::Failed) return failed(schema.error, schema.damaged);
  // IMMEDIATE takes the write lock at the start, so waiting for another writer happens here,
  // before any row of the record is inserted.
  if (!db.Execute("BEGIN IMMEDIATE")) return failed(db.Error(), db.ErrorIsDamage());
  const std::optional<std::int64_t> id = InsertRecord(db, record);
  // InsertRecord's statements are already finalized when it returns. A failed COMMIT counts like a
  // failed insert, so an id is reported only for a committed record.
  if (!id || !db.Execute("COMMIT")) {
    // The message is copied before the ROLLBACK, which could fail too and replace it.
    WriteAttempt attempt = failed(db.Error(), db.ErrorIsDamage());
    static_cast<void>(db.Execute("ROLLBACK"));  // the failure above is the one to report
    return attempt;
  }
  return WriteAttempt{WriteOutcome::Saved, *id, {}};
}

}  // namespace

// The number goes between stem and extension, and the folder stays the same. A name without an
// extension just gets the number at its end: "records" with 2 gives "records.2".
std::filesystem::path BesideFile(const std::filesystem::path& file, int n) {
  std::filesystem::path beside = file;
  beside.replace_filename(file.stem().string() + "." + std::to_string(n) +
                          file.extension().string());
  return beside;
}

// current_ copies file_, not the parameter, which has been moved from by then; this relies on
// file_ being declared before current_. No file is touched until the first call.
SqliteRecordStore::SqliteRecordStore(std::filesystem::path file, OpenMode mode)
    : file_(std::move(file)), current_(file_), mode_(mode) {}

StoreResult<SavedRecord> SqliteRecordStore::Save(const RunRecord& record) {
  if (mode_ == OpenMode::ReadOnly) {
    return StoreResult<SavedRecord>::Failure(StoreProblem::Unusable,
                                             file_.string() + ": opened for reading only");
  }
  // Kept to tell, after the loop, whether this call moved to another file.
  const int before = currentIndex_;
  WriteAttempt attempt = WriteTo(current_, record);
  // A damaged file is left as it is: the record goes to the next file beside it that is not.
  while (attempt.outcome == WriteOutcome::Damaged && currentIndex_ < kMostBesideFiles) {
    const std::string damage = attempt.error;
    ++currentIndex_;
    // Built from file_ and not from current_, so the second step gives records.2.sqlite and not
    // records.1.2.sqlite.
    current_ = BesideFile(file_, currentIndex_);
    attempt = WriteTo(current_, record);
    // Both messages are joined, because the reason for leaving the damaged file would otherwise be
    // lost behind the new file's failure.
    if (attempt.outcome == WriteOutcome::Failed) attempt.error = damage + "; " + attempt.error;
  }
  if (attempt.outcome != WriteOutcome::Saved) {
    return StoreResult<SavedRecord>::Failure(StoreProblem::Unusable, attempt.error);
  }
  SavedRecord saved{attempt.id, std::nullopt, {}};
  if (currentIndex_ != before) {
    saved.startedBeside = current_.string();
    // Names the file this call started from: with before at 0 the file given, with before at 2 the
    // second one beside it.
    saved.damagedFile = (before == 0 ? file_ : BesideFile(file_, before)).string();
  }
  return StoreResult<SavedRecord>::Success(saved);
}

StoreResult<std::vector<RecordSummary>> SqliteRecordStore::List(const RecordFilter& filter) {
  using Result = StoreResult<std::vector<RecordSummary>>;
  SqliteDatabase db;
  if (auto failure = OpenForReading<std::vector<RecordSummary>>(db, current_)) return *failure;
  const auto ids = FilteredIds(db, filter);
  // Without lists and panes each record costs one row of runs, which is all that a summary uses.
  const auto records = ids ? ReadRecords(db, *ids, false, false) : std::nullopt;
  if (!records)
    return Result::Failure(StoreProblem::Unusable, current_.string() + ": " + db.Error());
  std::vector<RecordSummary> summaries;
  // ReadRecords gives ascending ids, so walking backwards puts the newest run first, the reverse
  // of Query's order.
  for (auto it = records->rbegin(); it != records->rend(); ++it) {
    summaries.push_back(RecordSummary{it->identity, it->outcome.verdict, it->outcome.ending});
  }
  return Result::Success(std::move(summaries));
}

StoreResult<RunRecord> SqliteRecordStore::Get(std::int64_t id) {
  using Result = StoreResult<RunRecord>;
  SqliteDatabase db;
  if (auto failure = OpenForReading<RunRecord>(db, current_)) return *failure;
  // Only here are the lists and both panes read. A single id gives at most one record, so front()
  // below is the one asked for.
  const auto records = ReadRecords(db, {id}, true, true);
  if (!records)
    return Result::Failure(StoreProblem::Unusable, current_.string() + ": " + db.Error());
  // The read itself worked, so an absent id is reported as NotFound and callers can tell it from a
  // file they cannot use.
  if (records->empty()) {
    return Result::Failure(StoreProblem::NotFound,
                           "no record " + std::to_string(id) + " in " + current_.string());
  }
  return Result::Success(std::move(records->front()));
}

StoreResult<std::vector<RunRecord>> SqliteRecordStore::Query(const RecordFilter& filter) {
  using Result = StoreResult<std::vector<RunRecord>>;
  SqliteDatabase db;
  if (auto failure = OpenForReading<std::vector<RunRecord>>(db, current_)) return *failure;
  const auto ids = FilteredIds(db, filter);
  // Lists and the result pane are included, but the detail pane is not; Get reads it for a single
  // record. The order stays oldest first.
  auto records = ids ? ReadRecords(db, *ids, true, false) : std::nullopt;
  if (!records)
    return Result::Failure(StoreProblem::Unusable, current_.string() + ": " + db.Error());
  return Result::Success(std::move(*records));
}

}  // namespace station::records
