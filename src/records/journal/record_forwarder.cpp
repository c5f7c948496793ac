#include "records/journal/record_forwarder.h"

#include <algorithm>
#include <iterator>

#include "records/journal/refused_records.h"
#include "records/shown_text.h"

namespace station::records {

namespace {

constexpr std::chrono::milliseconds kFirstWait{1000};
// Short, so that a server back from an outage is noticed within seconds; a try at a server that
// is away costs a refused connection, or the connect timeout of one that does not answer.
constexpr std::chrono::milliseconds kLongestWait{4000};

}  // namespace

std::chrono::milliseconds RetryWait(int failures) {
  std::chrono::milliseconds wait = kFirstWait;
  for (int i = 1; i < failures && wait < kLongestWait; ++i) wait *= 2;
  return std::min(wait, kLongestWait);
}

RecordForwarder::RecordForwarder(std::filesystem::path localFile, ServerStore server, Report report,
                                 ForwarderClock clock, std::chrono::milliseconds localBusyWait)
    : localFile_(std::move(localFile)),
      localBusyWait_(localBusyWait),
      server_(std::move(server)),
      report_(std::move(report)),
      clock_(std::move(clock)),
      thread_([this] { Run(); }) {}

RecordForwarder::~RecordForwarder() {
  Finish(std::chrono::milliseconds(0));
}

void RecordForwarder::RecordSaved() {
  {
    std::lock_guard lock(mutex_);
    pending_ = true;
  }
  wake_.notify_one();
}

void RecordForwarder::ClockMoved() {
  { std::lock_guard lock(mutex_); }  // a wait that is checking its time sees the move
  wake_.notify_one();
}

bool RecordForwarder::OutOfTime() {
  std::lock_guard lock(mutex_);
  return deadline_ && std::chrono::steady_clock::now() >= *deadline_;
}

bool RecordForwarder::Due() const {
  // While waiting to try again, a save does not cut the wait short: the wait is the back-off.
  return retryAt_ ? clock_() >= *retryAt_ : pending_;
}

Forwarding RecordForwarder::WaitUntilIdle() {
  std::unique_lock lock(mutex_);
  idle_.wait(lock, [this] { return finished_ || (!sending_ && !Due()); });
  return state_;
}

void RecordForwarder::Finish(std::chrono::milliseconds bound) {
  if (!thread_.joinable()) return;
  // Real time: the station's end waits this long at most for the server. No wait on the server
  // goes past it, so the thread ends by then (and its local file's work).
  const auto deadline = std::chrono::steady_clock::now() + bound;
  {
    std::lock_guard lock(mutex_);
    deadline_ = deadline;
  }
  server_.endBy(deadline);
  {
    std::lock_guard lock(mutex_);
    finishing_ = true;
  }
  wake_.notify_one();
  thread_.join();
}

std::filesystem::path RecordForwarder::CurrentFile() const {
  const auto later = ContinuationFiles(localFile_);
  return later.empty() ? localFile_ : later.back();
}

void RecordForwarder::Run() {
  std::unique_lock lock(mutex_);
  const auto wakes = [this] { return finishing_ || Due(); };
  for (;;) {
    while (!finishing_ && !Due()) {
      if (retryAt_) {
        // In real time, or until a test moves its clock; then the time is read again.
        const auto left =
            std::chrono::duration_cast<std::chrono::milliseconds>(*retryAt_ - clock_());
        wake_.wait_for(lock, std::max(left, std::chrono::milliseconds(1)), wakes);
      } else {
        wake_.wait(lock, wakes);
      }
    }
    // The station ends: one last pass in the time Finish gives, unless the server refused us.
    const bool ending = finishing_;
    if (state_ == Forwarding::Refused) {
      pending_ = false;
      retryAt_.reset();
      idle_.notify_all();
      if (ending) break;
      continue;
    }
    pending_ = false;
    retryAt_.reset();
    sending_ = true;
    lock.unlock();
    PassResult result = SendPending();
    // A pass that Finish cut short (its statement given up) ran out of time; it did not fail.
    if (result.outcome == Pass::Failed && OutOfTime()) result.outcome = Pass::OutOfTime;
    Settle(result);
    lock.lock();
    sending_ = false;
    if (result.outcome == Pass::Failed) {
      ++failures_;
      retryAt_ = clock_() + RetryWait(failures_);
    } else {
      failures_ = 0;
    }
    idle_.notify_all();
    // Out of time is said once: a pass that Finish overtook is the last one.
    if (ending || result.outcome == Pass::OutOfTime) break;
  }
  finished_ = true;
  idle_.notify_all();
}

RecordForwarder::PassResult RecordForwarder::SendPending() {
  const std::filesystem::path file = CurrentFile();
  if (file != sendingFrom_) {
    sendingFrom_ = file;
    sweep_ = {};
    refused_.clear();
  }
  std::error_code ignored;
  if (!std::filesystem::is_regular_file(file, ignored)) return {};  // nothing saved yet
  SqliteRecordStore local(file, OpenMode::ReadWrite, SqliteStoreOptions{localBusyWait_, {}});
  if (!sweep_.started) {
    // Everything after the newest record now is new; the history up to it goes newest first.
    const auto newest = local.NewestRecord();
    if (!newest.value) return PassResult{Pass::Failed, newest.error};
    sweep_ = Sweep{true, *newest.value, *newest.value + 1};
  }
  for (;;) {
    // Runs saved since the sweep began first, oldest of them first; then the history.
    auto ids = local.Unforwarded(sweep_.newAfter, kRecordsPerBatch);
    if (!ids.value) return PassResult{Pass::Failed, ids.error};
    const bool fresh = !ids.value->empty();
    if (!fresh) {
      ids = local.UnforwardedBefore(sweep_.historyBelow, kRecordsPerBatch);
      if (!ids.value) return PassResult{Pass::Failed, ids.error};
      if (ids.value->empty()) {
        sweep_.historyBelow = 0;  // the history is sent: not looked through again
        return {};
      }
    }
    if (OutOfTime()) return PassResult{Pass::OutOfTime, {}};
    std::vector<std::int64_t> batchIds;
    std::copy_if(ids.value->begin(), ids.value->end(), std::back_inserter(batchIds),
                 [this](std::int64_t id) { return !refused_.contains(id); });
    auto records = local.GetMany(batchIds);
    if (!records.value) return PassResult{Pass::Failed, records.error};
    const std::vector<RunRecord>& batch = *records.value;
    BatchResult sent = batch.empty() ? BatchResult{} : SendBatch(batchIds, batch);
    // Marked once sent: a mark lost here only sends the record again, and the server keeps it
    // once.
    if (!sent.sent.empty()) {
      const auto marked = local.MarkForwarded(sent.sent);
      if (!marked.value) return PassResult{Pass::Failed, marked.error};
    }
    if (sent.result.outcome != Pass::AllSent) return sent.result;
    // Sent or set aside, each: refused ones are not tried again before the next start.
    if (fresh) {
      sweep_.newAfter = ids.value->back();
    } else {
      sweep_.historyBelow = ids.value->back();
    }
  }
}

RecordForwarder::BatchResult RecordForwarder::SendBatch(const std::vector<std::int64_t>& ids,
                                                        const std::vector<RunRecord>& batch) {
  const auto together = server_.store->SaveAll(batch);
  if (together.value) return BatchResult{{}, ids};
  if (together.problem != StoreProblem::Refused) {
    return BatchResult{
        {together.problem == StoreProblem::Newer ? Pass::Refused : Pass::Failed, together.error},
        {}};
  }
  // A record of the batch was refused for what it holds: one by one, so that only it is set
  // aside.
  BatchResult result;
  for (std::size_t i = 0; i < batch.size(); ++i) {
    if (OutOfTime()) {
      result.result = PassResult{Pass::OutOfTime, {}};
      break;
    }
    const auto saved = server_.store->Save(batch[i]);
    if (!saved.value && saved.problem == StoreProblem::Refused) {
      SetAsideRefused(ids[i], batch[i], saved.error);
      refused_.insert(ids[i]);
      continue;
    }
    if (!saved.value) {
      result.result = PassResult{
          saved.problem == StoreProblem::Newer ? Pass::Refused : Pass::Failed, saved.error};
      break;
    }
    result.sent.push_back(ids[i]);
  }
  return result;
}

void RecordForwarder::SetAsideRefused(std::int64_t id, const RunRecord& record,
                                      const std::string& error) {
  const std::filesystem::path side = RefusedRecordsFile(localFile_);
  // Under the station's name, so that an import puts it where the forwarder would have.
  RunRecord named = record;
  if (!server_.station.empty()) named.identity.station = server_.station;
  const SetAsideResult setAside = SetAside(side, named);
  std::string where;
  switch (setAside.outcome) {
    case SetAsideOutcome::Written:
      where = "set aside in " + side.string() + " (the records tool's import sends it once mended)";
      break;
    case SetAsideOutcome::AlreadyThere:
      where = "already set aside in " + side.string();
      break;
    case SetAsideOutcome::Failed:
      where = "not set aside (" + setAside.error + "); it stays in the station's file";
      break;
  }
  report_("Run record " + std::to_string(id) + " (UUID " + EscapeControls(record.identity.uuid) +
          ") refused: " + error + "; " + where +
          "; the other records are forwarded, and it is tried again at the next start");
}

void RecordForwarder::Settle(const PassResult& result) {
  std::unique_lock lock(mutex_);
  const Forwarding before = state_;
  switch (result.outcome) {
    case Pass::AllSent:
      state_ = Forwarding::Working;
      lock.unlock();
      if (before == Forwarding::Failing) {
        report_("Run records are forwarded again to records server " + server_.shown);
      }
      return;
    case Pass::Failed:
      state_ = Forwarding::Failing;
      lock.unlock();
      if (before != Forwarding::Failing) {
        report_("Run records not forwarded: " + result.error +
                "; they are kept in the station's file and sent when the server takes them again");
      }
      return;
    case Pass::Refused:
      state_ = Forwarding::Refused;
      lock.unlock();
      report_("Run records not forwarded: " + result.error +
              "; forwarding stops (update this station); runs are still recorded in the "
              "station's file");
      return;
    case Pass::OutOfTime:
      lock.unlock();
      report_(
          "Run records not all forwarded before the station ended; the rest are sent at its "
          "next start");
      return;
  }
}

}  // namespace station::records
