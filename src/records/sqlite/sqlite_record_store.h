// Run records in one SQLite file. Each call opens the file, does its work in one transaction and
// closes it again, so that a failure (locked, disk full, folder read-only) is tried afresh next
// time, and the tool can read while the station writes (WAL mode). The writing half is in
// sqlite_record_store_write.cpp, the reading half (listings, records, figures, the export) in
// sqlite_record_store_read.cpp.
#pragma once

#include <chrono>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "records/record_store.h"
#include "records/sqlite/sqlite_database.h"

namespace station::records {

struct SqliteStoreOptions {
  // How long a call waits for another connection's write lock before it fails.
  std::chrono::milliseconds busyWait = kDefaultBusyWait;
  // One line for standard error when reading had to fall back (a file read as immutable).
  std::function<void(const std::string& line)> note;
};

class SqliteRecordStore final : public RecordStore {
 public:
  // `mode` ReadOnly for the tool: the file must exist and is never changed.
  SqliteRecordStore(std::filesystem::path file, OpenMode mode, SqliteStoreOptions options = {});

  StoreResult<SavedRecord> Save(const RunRecord& record) override;
  StoreResult<std::vector<SavedRecord>> SaveAll(const std::vector<RunRecord>& records) override;
  StoreResult<std::vector<RecordSummary>> List(const RecordFilter& filter) override;
  StoreResult<RunRecord> Get(std::int64_t id) override;
  StoreResult<std::int64_t> Export(const RecordFilter& filter, bool withResultPane,
                                   const EachRecord& each) override;
  StoreResult<YieldFigures> Totals(const RecordFilter& filter) override;
  StoreResult<std::vector<GroupFigures>> ByGroup(const RecordFilter& filter,
                                                 YieldGrouping grouping) override;
  StoreResult<std::vector<StageFigures>> ByStage(const RecordFilter& filter) override;
  StoreResult<LinesFigures> ByLine(const RecordFilter& filter) override;
  StoreResult<std::vector<FailureFigures>> ByFailure(const RecordFilter& filter) override;
  StoreResult<std::vector<StationFigures>> ByStationAnd(const RecordFilter& filter,
                                                        StationSplit split) override;
  StoreResult<BoardFigures> Boards(const RecordFilter& filter) override;
  StoreResult<std::vector<BoardGroupFigures>> BoardsByGroup(const RecordFilter& filter,
                                                            YieldGrouping grouping) override;
  StoreResult<std::vector<BoardHistory>> NeverPassed(const RecordFilter& filter) override;
  StoreResult<std::vector<BoardHistory>> MostRetested(const RecordFilter& filter,
                                                      std::int64_t limit) override;

  // For the forwarder to the records server: the numbers of the records after `after` not yet
  // marked as sent, oldest first, at most `limit`; and the marks once they are sent. The file is
  // brought to the current schema first (it must exist: a station that saved nothing has nothing
  // to send).
  StoreResult<std::vector<std::int64_t>> Unforwarded(std::int64_t after, std::int64_t limit);
  // The same below `before`, newest first: the history worked down from the newest.
  StoreResult<std::vector<std::int64_t>> UnforwardedBefore(std::int64_t before, std::int64_t limit);
  StoreResult<bool> MarkForwarded(const std::vector<std::int64_t>& ids);
  // Get's records, read in one go (the forwarder's batch); the first failure, else all of them.
  StoreResult<std::vector<RunRecord>> GetMany(const std::vector<std::int64_t>& ids);
  // The number of the newest record (0 in a file without any).
  StoreResult<std::int64_t> NewestRecord();

  // Where records go now: the file given, or the one started beside it when that was damaged.
  const std::filesystem::path& CurrentFile() const { return current_; }

 private:
  std::filesystem::path file_;
  std::filesystem::path current_;
  int currentIndex_ = 0;  // 0: the file given; n: the nth file beside it
  OpenMode mode_;
  SqliteStoreOptions options_;
  bool checked_ = false;  // the quick check ran on the first save
};

// The file started beside a damaged one: records.sqlite gives records.1.sqlite, then .2 and on.
std::filesystem::path BesideFile(const std::filesystem::path& file, int n);

// The files beside `file` that the station went on to, in order (.1, .2, ... while they exist).
std::vector<std::filesystem::path> ContinuationFiles(const std::filesystem::path& file);

}  // namespace station::records
