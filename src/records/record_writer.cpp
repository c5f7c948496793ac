/*
 * Passes records from the submitting threads to one worker through a queue guarded by a mutex. The
 * worker takes them in order and saves each with the mutex released, so Submit never waits for the
 * store. WaitUntilIdle needs both the queue and the saving flag, because a record being saved has
 * already left the queue.
 */
#include "records/record_writer.h"

namespace station::records {

RecordWriter::RecordWriter(std::shared_ptr<RecordStore> store, Report report)
    : store_(std::move(store)),
      report_(std::move(report)),
      thread_([this](const std::stop_token& stop) { Run(stop); }) {}

RecordWriter::~RecordWriter() {
  thread_.request_stop();
  thread_.join();
}

void RecordWriter::Submit(RunRecord record) {
  {
    std::lock_guard lock(mutex_);
    queue_.push_back(std::move(record));
  }
  wake_.notify_one();
}

void RecordWriter::WaitUntilIdle() {
  std::unique_lock lock(mutex_);
  idle_.wait(lock, [this] { return queue_.empty() && !saving_; });
}

void RecordWriter::Run(const std::stop_token& stop) {
  std::unique_lock lock(mutex_);
  for (;;) {
    // A stop request ends the wait, never the queue: what was submitted is saved first.
    wake_.wait(lock, stop, [this] { return !queue_.empty(); });
    // The wait ends with an empty queue only after a stop request, so this is the thread's one way
    // out.
    if (queue_.empty()) return;
    RunRecord record = std::move(queue_.front());
    queue_.pop_front();
    // Set under the same lock as the pop, or WaitUntilIdle could return while this record is still
    // unsaved.
    saving_ = true;
    lock.unlock();
    SaveOne(record);
    // The record's lines are freed here, off the window's thread.
    record = RunRecord{};
    lock.lock();
    saving_ = false;
    idle_.notify_all();
  }
}

void RecordWriter::SaveOne(const RunRecord& record) {
  const StoreResult<SavedRecord> saved = store_->Save(record);
  if (!saved.value) {
    report_("Run record not saved: " + saved.error);
    return;
  }
  if (saved.value->startedBeside) {
    report_("Run records: " + saved.value->damagedFile +
            " is damaged and left as it is; this record and the next ones go to " +
            *saved.value->startedBeside);
  }
}

}  // namespace station::records
