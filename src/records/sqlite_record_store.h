// Run records in one SQLite file. Each call opens the file, does its work in one transaction and
// closes it again, so that a failure (locked, disk full, folder read-only) is tried afresh next
// time, and the tool can read while the station writes (WAL mode).
#pragma once

#include <filesystem>
#include <string>

#include "records/record_store.h"
#include "records/sqlite_database.h"

namespace station::records {

class SqliteRecordStore final : public RecordStore {
 public:
  // `mode` ReadOnly for the tool: the file must exist and is never changed.
  SqliteRecordStore(std::filesystem::path file, OpenMode mode);

  StoreResult<SavedRecord> Save(const RunRecord& record) override;
  StoreResult<std::vector<RecordSummary>> List(const RecordFilter& filter) override;
  StoreResult<RunRecord> Get(std::int64_t id) override;
  StoreResult<std::vector<RunRecord>> Query(const RecordFilter& filter) override;

  // Where records go now: the file given, or the one started beside it when that was damaged.
  const std::filesystem::path& CurrentFile() const { return current_; }

 private:
  std::filesystem::path file_;
  std::filesystem::path current_;
  int currentIndex_ = 0;  // 0: the file given; n: the nth file beside it
  OpenMode mode_;
};

// The file started beside a damaged one: records.sqlite gives records.1.sqlite, then .2 and on.
std::filesystem::path BesideFile(const std::filesystem::path& file, int n);

}  // namespace station::records
