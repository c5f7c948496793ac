// Where run records are kept, behind a small interface: one implementation over a SQLite file;
// another (a shared database for many stations) can come later without touching the engine.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "records/run_record.h"

namespace station::records {

enum class StoreProblem {
  None,
  NotFound,  // no record with that number
  Unusable,  // the file cannot be opened, read or written, or is not a records database
};

// A store's answer: a value, or a problem with a one-line reason.
template <typename T>
struct StoreResult {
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
  std::optional<std::string> since;
  std::optional<std::string> until;
  std::optional<RunVerdict> verdict;
  std::optional<std::int64_t> limit;  // the most recent ones
};

// A line of a listing: the record without its lists and panes.
struct RecordSummary {
  RunIdentity identity;
  RunVerdict verdict = RunVerdict::Fail;
  RunEnding ending = RunEnding::Completed;
};

struct SavedRecord {
  std::int64_t id = 0;
  // Set when the file was found damaged and left in place: the record went to this file beside
  // it, where later records go too.
  std::optional<std::string> startedBeside;
  std::string damagedFile;  // the file left in place, when startedBeside is set
};

class RecordStore {
 public:
  virtual ~RecordStore() = default;

  virtual StoreResult<SavedRecord> Save(const RunRecord& record) = 0;
  // Newest first.
  virtual StoreResult<std::vector<RecordSummary>> List(const RecordFilter& filter) = 0;
  // The whole record, both panes included.
  virtual StoreResult<RunRecord> Get(std::int64_t id) = 0;
  // Oldest first, with everything but the detail pane's lines.
  virtual StoreResult<std::vector<RunRecord>> Query(const RecordFilter& filter) = 0;
};

}  // namespace station::records
