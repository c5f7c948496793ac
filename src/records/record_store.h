// Where run records are kept, behind a small interface: one implementation over a SQLite file;
// another (a shared database for many stations) can sit behind the same calls. A record is known
// by its UUID wherever it goes: saving it again (after a retry, or an import) keeps it once. The
// figures are the store's to compute, over the rows they need, so that a server can do them in
// its own SQL; an export streams record by record.
#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "records/record_figures.h"
#include "records/run_record.h"

namespace station::records {

enum class StoreProblem {
  None,
  NotFound,  // no record with that number
  Unusable,  // the file cannot be opened, read or written, or is not a records database
  Newer,     // the records are in a newer schema than this program knows: it must not write them
  Refused,   // the store refuses this record for what it holds; other records may still go
};

// A store's answer: a value, or a problem with a one-line reason.
template <typename T>
struct [[nodiscard]] StoreResult {
  std::optional<T> value;
  StoreProblem problem = StoreProblem::None;
  std::string error;

  static StoreResult Success(T result) {
    return StoreResult{std::move(result), StoreProblem::None, {}};
  }
  static StoreResult Failure(StoreProblem kind, std::string message) {
    return StoreResult{std::nullopt, kind, std::move(message)};
  }
};

// Which records a query reads. Bounds are UTC times in the records' own ISO 8601 form; `since`
// is inclusive, `until` exclusive.
struct RecordFilter {
  std::optional<std::string> since = {};
  std::optional<std::string> until = {};
  std::optional<RunVerdict> verdict = {};
  std::optional<std::int64_t> limit = {};  // the most recent ones (List only)
  std::optional<std::string> host = {};
  // The name records were forwarded under (on a server); in a station's own file, its host.
  std::optional<std::string> station = {};
  // The board under test's product ID, or (productUnknown) the runs where it did not answer.
  std::optional<std::uint32_t> product = {};
  bool productUnknown = false;
  // One board's runs, by its serial.
  std::optional<std::string> serial = {};
};

// A line of a listing: the record without its lists and panes.
struct RecordSummary {
  RunIdentity identity;
  RunVerdict verdict = RunVerdict::Fail;
  RunEnding ending = RunEnding::Completed;
};

struct SavedRecord {
  std::int64_t id = 0;
  bool alreadyKept = false;  // a record of that UUID was there: nothing was added
  // Set when the file was found damaged and left in place: the record went to this file beside
  // it, where later records go too.
  std::optional<std::string> startedBeside;
  std::string damagedFile;  // the file left in place, when startedBeside is set
};

class RecordStore {
 public:
  virtual ~RecordStore() = default;

  // Keeps the record once: a record with the UUID of one already there is not added again. A
  // record without a UUID is given a new one.
  virtual StoreResult<SavedRecord> Save(const RunRecord& record) = 0;
  // The same for many records in one transaction (an import): all of them, or none.
  virtual StoreResult<std::vector<SavedRecord>> SaveAll(const std::vector<RunRecord>& records) = 0;
  // Newest first, by the time the runs started (not the order they reached the store).
  virtual StoreResult<std::vector<RecordSummary>> List(const RecordFilter& filter) = 0;
  // The whole record, both panes included.
  virtual StoreResult<RunRecord> Get(std::int64_t id) = 0;

  // Oldest first by start time, one record at a time, without the detail pane; the result pane only
  // when asked. The count of records given.
  using EachRecord = std::function<void(const RunRecord& record)>;
  virtual StoreResult<std::int64_t> Export(const RecordFilter& filter, bool withResultPane,
                                           const EachRecord& each) = 0;

  virtual StoreResult<YieldFigures> Totals(const RecordFilter& filter) = 0;
  // In the group's order (days, hosts and product IDs ascending).
  virtual StoreResult<std::vector<GroupFigures>> ByGroup(const RecordFilter& filter,
                                                         YieldGrouping grouping) = 0;
  // In the order the stages first ran.
  virtual StoreResult<std::vector<StageFigures>> ByStage(const RecordFilter& filter) = 0;
  virtual StoreResult<LinesFigures> ByLine(const RecordFilter& filter) = 0;
  // Most frequent first.
  virtual StoreResult<std::vector<FailureFigures>> ByFailure(const RecordFilter& filter) = 0;
  // By station, then key (byte order; lines by number).
  virtual StoreResult<std::vector<StationFigures>> ByStationAnd(const RecordFilter& filter,
                                                                StationSplit split) = 0;

  // Boards by their serial, over the production plan's runs (see BoardFigures).
  virtual StoreResult<BoardFigures> Boards(const RecordFilter& filter) = 0;
  // In the group's order, as ByGroup.
  virtual StoreResult<std::vector<BoardGroupFigures>> BoardsByGroup(const RecordFilter& filter,
                                                                    YieldGrouping grouping) = 0;
  // The boards none of whose runs passed, by serial.
  virtual StoreResult<std::vector<BoardHistory>> NeverPassed(const RecordFilter& filter) = 0;
  // The boards tested more than once, most runs first (then by serial), at most `limit`.
  virtual StoreResult<std::vector<BoardHistory>> MostRetested(const RecordFilter& filter,
                                                              std::int64_t limit) = 0;
};

}  // namespace station::records
