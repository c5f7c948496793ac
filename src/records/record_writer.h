// Saves run records on a thread of its own, so that the window never waits for the disk. A save
// that fails is reported in one line and forgotten; the next record tries the store afresh.
#pragma once

#include <condition_variable>
#include <deque>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <thread>

#include "records/record_store.h"

namespace station::records {

class RecordWriter {
 public:
  // Called on the writer's thread with one line: "Run record not saved: " and the reason, or the
  // news that a damaged file was left and records go beside it.
  using Report = std::function<void(const std::string& line)>;

  RecordWriter(std::shared_ptr<RecordStore> store, Report report);
  // Saves what is still queued, then ends the thread.
  ~RecordWriter();
  RecordWriter(const RecordWriter&) = delete;
  RecordWriter& operator=(const RecordWriter&) = delete;

  // Queues the record and returns at once.
  void Submit(RunRecord record);
  // Returns once every record submitted so far has been saved or reported.
  void WaitUntilIdle();

 private:
  void Run(const std::stop_token& stop);
  void SaveOne(const RunRecord& record);

  std::shared_ptr<RecordStore> store_;
  Report report_;
  std::mutex mutex_;
  std::condition_variable_any wake_;
  std::condition_variable idle_;
  std::deque<RunRecord> queue_;
  bool saving_ = false;
  std::jthread thread_;  // last: it starts once everything it uses is made
};

}  // namespace station::records
