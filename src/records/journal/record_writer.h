// Saves run records on a thread of its own, so that the station never waits for the disk. A record
// that cannot be saved is kept and tried again, in order, before each later record and once more
// when the writer finishes; what still cannot be saved then goes to a side file beside the
// database (one JSON object per line, the export's format with the detail pane), which the
// records tool's `import` brings back. Nothing is lost, and nothing doubled: each record carries
// its UUID, and a store keeps a record once.
#pragma once

#include <condition_variable>
#include <deque>
#include <filesystem>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <thread>

#include "records/record_store.h"

namespace station::records {

// The side file of a database: records.sqlite gives records.unsaved.jsonl beside it.
std::filesystem::path UnsavedRecordsFile(const std::filesystem::path& database);

class RecordWriter {
 public:
  // Called on the writer's thread with one line: "Run record of <started> not saved: " with the
  // reason and where the record is kept, the news that a kept record was saved after all, or
  // that a damaged file was left and records go beside it.
  using Report = std::function<void(const std::string& line)>;

  // Called on the writer's thread after each record is saved (the forwarder's cue).
  using Saved = std::function<void()>;

  // `sideFile`: where what cannot be saved goes when the writer finishes.
  RecordWriter(std::shared_ptr<RecordStore> store, Report report, std::filesystem::path sideFile,
               Saved saved = {});
  // Finish().
  ~RecordWriter();
  RecordWriter(const RecordWriter&) = delete;
  RecordWriter& operator=(const RecordWriter&) = delete;

  // Queues the record and returns at once.
  void Submit(RunRecord record);
  // Returns once every record submitted so far has been saved, or kept to be tried again.
  void WaitUntilIdle();
  // Saves what is queued, tries the kept records once more, writes what still cannot be saved to
  // the side file, and ends the thread. A store that cannot be written costs one failed try (its
  // busy wait at most), not one per record. Later submissions are not saved.
  void Finish();

  // Records kept in memory to be tried again (for tests).
  std::size_t KeptCount();

 private:
  void Run();
  void SaveOne(RunRecord record);
  // Tries the kept records in order; false (and the reason) at the first that fails.
  bool SaveKept(std::string& error);
  void KeepAside(const RunRecord& record, const std::string& error);

  std::shared_ptr<RecordStore> store_;
  Report report_;
  std::filesystem::path sideFile_;
  Saved saved_;
  std::mutex mutex_;
  // A flag under the mutex, not a stop token: mingw-w64's GCC 12 library can lose the wake-up
  // that a stop token's wait needs when the stop comes as the wait ends, and Finish then never
  // returns.
  std::condition_variable wake_;
  std::condition_variable idle_;
  std::deque<RunRecord> queue_;
  bool finishing_ = false;
  bool saving_ = false;
  std::size_t keptCount_ = 0;   // under mutex_: kept_.size()
  std::deque<RunRecord> kept_;  // the writer's thread's alone
  std::thread thread_;          // last: it starts once everything it uses is made
};

}  // namespace station::records
