#include "records/journal/record_writer.h"

#include <cerrno>
#include <cstring>
#include <fstream>

#include "records/record_json.h"

namespace station::records {

namespace {

// Kept in memory at most; beyond, the oldest goes to the side file at once, so that a day of a
// full disk cannot fill the station's memory with verbose runs' panes.
constexpr std::size_t kMostKept = 64;

std::string RunName(const RunRecord& record) {
  return "Run record of " + record.identity.started;
}

// Appends the record's line; empty on success, else why not.
std::string AppendLine(const std::filesystem::path& file, const std::string& line) {
  std::error_code ignored;
  if (file.has_parent_path()) std::filesystem::create_directories(file.parent_path(), ignored);
  errno = 0;
  std::ofstream out(file, std::ios::binary | std::ios::app);
  if (!out) return file.string() + ": " + (errno != 0 ? std::strerror(errno) : "cannot be opened");
  out << line << '\n';
  out.flush();
  if (!out) return file.string() + ": " + (errno != 0 ? std::strerror(errno) : "cannot be written");
  return {};
}

}  // namespace

std::filesystem::path UnsavedRecordsFile(const std::filesystem::path& database) {
  std::filesystem::path file = database;
  file.replace_filename(database.stem().string() + ".unsaved.jsonl");
  return file;
}

RecordWriter::RecordWriter(std::shared_ptr<RecordStore> store, Report report,
                           std::filesystem::path sideFile, Saved saved)
    : store_(std::move(store)),
      report_(std::move(report)),
      sideFile_(std::move(sideFile)),
      saved_(std::move(saved)),
      thread_([this] { Run(); }) {}

RecordWriter::~RecordWriter() {
  Finish();
}

void RecordWriter::Finish() {
  if (!thread_.joinable()) return;
  {
    std::lock_guard lock(mutex_);
    finishing_ = true;
  }
  wake_.notify_one();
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

std::size_t RecordWriter::KeptCount() {
  std::lock_guard lock(mutex_);
  return keptCount_;
}

void RecordWriter::Run() {
  std::unique_lock lock(mutex_);
  for (;;) {
    // Finishing ends the wait, never the queue: what was submitted is saved first.
    wake_.wait(lock, [this] { return finishing_ || !queue_.empty(); });
    if (queue_.empty()) break;
    RunRecord record = std::move(queue_.front());
    queue_.pop_front();
    saving_ = true;
    lock.unlock();
    SaveOne(std::move(record));
    lock.lock();
    keptCount_ = kept_.size();
    saving_ = false;
    idle_.notify_all();
  }
  lock.unlock();
  // The station ends: the kept records are tried once more, and what still fails is set aside.
  std::string error;
  if (!SaveKept(error)) {
    for (const RunRecord& record : kept_) KeepAside(record, error);
    kept_.clear();
  }
  lock.lock();
  keptCount_ = 0;
  idle_.notify_all();
}

bool RecordWriter::SaveKept(std::string& error) {
  while (!kept_.empty()) {
    const StoreResult<SavedRecord> saved = store_->Save(kept_.front());
    if (!saved.value) {
      error = saved.error;
      return false;
    }
    report_(RunName(kept_.front()) + " saved on a later try");
    kept_.pop_front();
    if (saved_) saved_();
  }
  return true;
}

void RecordWriter::SaveOne(RunRecord record) {
  // Earlier records first, so that records are saved in the order their runs ended.
  std::string error;
  if (SaveKept(error)) {
    const StoreResult<SavedRecord> saved = store_->Save(record);
    if (saved.value) {
      if (saved_) saved_();
      if (saved.value->startedBeside) {
        report_("Run records: " + saved.value->damagedFile +
                " is damaged and left as it is; this record and the next ones go to " +
                *saved.value->startedBeside);
      }
      return;
    }
    error = saved.error;
  }
  report_(RunName(record) + " not saved: " + error +
          "; kept, and tried again before the next record and when the station ends");
  kept_.push_back(std::move(record));
  while (kept_.size() > kMostKept) {
    KeepAside(kept_.front(), error);
    kept_.pop_front();
  }
}

void RecordWriter::KeepAside(const RunRecord& record, const std::string& error) {
  const std::string line = RecordJson(record, true);
  std::string failure = AppendLine(sideFile_, line);
  if (failure.empty()) {
    report_(RunName(record) + " not saved: " + error + "; kept in " + sideFile_.string());
    return;
  }
  // Beside the database cannot be written either (a read-only folder): the temporary folder.
  std::error_code ignored;
  const std::filesystem::path temporary =
      std::filesystem::temp_directory_path(ignored) / sideFile_.filename();
  const std::string second = AppendLine(temporary, line);
  if (second.empty()) {
    report_(RunName(record) + " not saved: " + error + "; kept in " + temporary.string() + " (" +
            failure + ")");
    return;
  }
  report_(RunName(record) + " not saved: " + error + "; lost: " + failure + "; " + second);
}

}  // namespace station::records
