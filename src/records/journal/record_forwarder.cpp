#include "records/journal/record_forwarder.h"

#include <algorithm>

#include "records/journal/refused_records.h"
#include "records/shown_text.h"

namespace station::records {

namespace {

constexpr std::chrono::milliseconds kFirstWait{1000};
constexpr std::chrono::milliseconds kLongestWait{60000};
// Records looked up in the local file at a time; their marks are written together.
constexpr std::int64_t kRecordsPerLook = 100;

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
      thread_([this](const std::stop_token& stop) { Run(stop); }) {}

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
  thread_.request_stop();
  thread_.join();
}

std::filesystem::path RecordForwarder::CurrentFile() const {
  const auto later = ContinuationFiles(localFile_);
  return later.empty() ? localFile_ : later.back();
}

void RecordForwarder::Run(const std::stop_token& stop) {
  std::unique_lock lock(mutex_);
  for (;;) {
    while (!stop.stop_requested() && !Due()) {
      if (retryAt_) {
        // In real time, or until a test moves its clock; then the time is read again.
        const auto left =
            std::chrono::duration_cast<std::chrono::milliseconds>(*retryAt_ - clock_());
        wake_.wait_for(lock, stop, std::max(left, std::chrono::milliseconds(1)),
                       [this] { return Due(); });
      } else {
        wake_.wait(lock, stop, [this] { return Due(); });
      }
    }
    // The station ends: one last pass in the time Finish gives, unless the server refused us.
    const bool ending = stop.stop_requested();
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
    sentUpTo_ = 0;
    refused_.clear();
  }
  std::error_code ignored;
  if (!std::filesystem::is_regular_file(file, ignored)) return {};  // nothing saved yet
  SqliteRecordStore local(file, OpenMode::ReadWrite, SqliteStoreOptions{localBusyWait_, {}});
  for (;;) {
    const auto ids = local.Unforwarded(sentUpTo_, kRecordsPerLook);
    if (!ids.value) return PassResult{Pass::Failed, ids.error};
    if (ids.value->empty()) return {};
    PassResult result;
    std::vector<std::int64_t> sent;
    std::int64_t done = sentUpTo_;  // sent or refused, up to this number
    for (const std::int64_t id : *ids.value) {
      if (refused_.contains(id)) {
        done = id;
        continue;
      }
      if (OutOfTime()) {
        result = PassResult{Pass::OutOfTime, {}};
        break;
      }
      const auto record = local.Get(id);
      if (!record.value) {
        result = PassResult{Pass::Failed, record.error};
        break;
      }
      const auto saved = server_.store->Save(*record.value);
      if (!saved.value && saved.problem == StoreProblem::Refused) {
        SetAsideRefused(id, *record.value, saved.error);
        refused_.insert(id);
        done = id;
        continue;
      }
      if (!saved.value) {
        result = PassResult{saved.problem == StoreProblem::Newer ? Pass::Refused : Pass::Failed,
                            saved.error};
        break;
      }
      sent.push_back(id);
      done = id;
    }
    // Marked once sent: a mark lost here only sends the record again, and the server keeps it
    // once.
    if (!sent.empty()) {
      const auto marked = local.MarkForwarded(sent);
      if (!marked.value) return PassResult{Pass::Failed, marked.error};
    }
    sentUpTo_ = done;
    if (result.outcome != Pass::AllSent) return result;
  }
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
