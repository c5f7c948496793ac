// Sends the station's saved records to the records server on a thread of its own, in batches of
// a transaction each: the runs saved while it works first, then the history, newest first. The
// local file stays the station's journal: it marks what the server has, so a station away from its
// server for a week sends that week when it is back, and a record sent twice (a mark lost to a
// crash) is kept once by its UUID. While the server cannot be reached or refuses, the forwarder
// tries again after a growing wait; one line says that forwarding stopped working, and one that it
// works again. A server of a newer schema stops forwarding for good (one line); local recording
// goes on. A record the server refuses for what it holds never holds up the others: it is set aside
// (refused_records.h) with one line naming it, skipped for the rest of the process, and tried once
// more at the next start, in case the mend was the server's.
#pragma once

#include <chrono>
#include <condition_variable>
#include <filesystem>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include "records/server/server_store.h"
#include "records/sqlite/sqlite_record_store.h"

namespace station::records {

// Records sent in one transaction: a few round trips each batch, and a batch Finish cuts short
// loses at most a fraction of a second's work.
inline constexpr std::int64_t kRecordsPerBatch = 500;

// How long the forwarder waits for the server's answer to one statement before it gives the try
// up (and tries again later): a server that hangs, or a lock held on its tables, costs a try, never
// the forwarder.
inline constexpr std::chrono::seconds kServerAnswerLimit{30};

// The wait before the next try after `failures` failed tries in a row: 1 s, doubling, at most 4 s.
std::chrono::milliseconds RetryWait(int failures);

// The forwarder's time for its waits: the steady clock in the station; a test's own clock in
// tests, which tell the forwarder when they move it (ClockMoved).
using ForwarderClock = std::function<std::chrono::steady_clock::time_point()>;

// Where forwarding stands; each change but the first success is reported in one line.
enum class Forwarding {
  Starting,  // nothing tried yet
  Working,   // the last try sent everything pending
  Failing,   // the last try failed: retried after a growing wait
  Refused,   // the server's schema is newer than this program knows: nothing more is sent
};

class RecordForwarder {
 public:
  using Report = std::function<void(const std::string& line)>;

  // `localFile`: the station's records file (or the one it went on in, beside a damaged one).
  // Starts the thread, which sends the backlog at once.
  RecordForwarder(std::filesystem::path localFile, ServerStore server, Report report,
                  ForwarderClock clock = std::chrono::steady_clock::now,
                  std::chrono::milliseconds localBusyWait = kDefaultBusyWait);
  // Finish(0): what is sending ends, nothing more is tried.
  ~RecordForwarder();
  RecordForwarder(const RecordForwarder&) = delete;
  RecordForwarder& operator=(const RecordForwarder&) = delete;

  // A record was saved locally: sent at once, or when the wait to try again ends.
  void RecordSaved();
  // A test moved the forwarder's clock: a wait that has ended now ends.
  void ClockMoved();
  // When the station ends: sends what is pending for at most `bound` (one try, however it goes),
  // then ends the thread. A statement still waiting for the server then is given up with its
  // connection, whatever the server does (the server rolls it back); what is left goes at the
  // next start.
  void Finish(std::chrono::milliseconds bound);

  // Returns once the forwarder has nothing to do until a record is saved or its wait to try again
  // ends (for tests).
  Forwarding WaitUntilIdle();

 private:
  enum class Pass { AllSent, Failed, Refused, OutOfTime };
  struct PassResult {
    Pass outcome = Pass::AllSent;
    std::string error;
  };

  struct BatchResult {
    PassResult result;
    std::vector<std::int64_t> sent;  // the records the server has now
  };
  // Where the pass stands in the current file: the records after `newAfter` were saved since it
  // began (sent first), and the history below `historyBelow` is left (sent newest first). Every
  // record between is sent or was refused.
  struct Sweep {
    bool started = false;
    std::int64_t newAfter = 0;
    std::int64_t historyBelow = 0;
  };

  void Run();
  PassResult SendPending();
  // One transaction for the batch; refused for what a record holds, one by one.
  BatchResult SendBatch(const std::vector<std::int64_t>& ids, const std::vector<RunRecord>& batch);
  // The server refused the record for what it holds: into the side file, and one line.
  void SetAsideRefused(std::int64_t id, const RunRecord& record, const std::string& error);
  void Settle(const PassResult& result);
  // Finish's time is up (real time, as the station's end is).
  bool OutOfTime();
  // A pass is due (under mutex_): after a save, or once a wait to try again has ended.
  bool Due() const;
  // The file records go to now: the given one, or the last one the station went on in.
  std::filesystem::path CurrentFile() const;

  std::filesystem::path localFile_;
  std::chrono::milliseconds localBusyWait_;
  ServerStore server_;
  Report report_;
  ForwarderClock clock_;

  // The thread's alone.
  std::filesystem::path sendingFrom_;
  Sweep sweep_;
  std::set<std::int64_t> refused_;  // records of sendingFrom_ the server refused: not sent again
  int failures_ = 0;

  std::mutex mutex_;
  // A flag under the mutex, not a stop token: mingw-w64's GCC 12 library can lose the wake-up
  // that a stop token's wait needs when the stop comes as the wait ends, and Finish then never
  // returns.
  std::condition_variable wake_;
  std::condition_variable idle_;
  bool finishing_ = false;  // set by Finish once the server's calls are bounded
  bool pending_ = true;     // a record to send: at the start, after a save
  std::optional<std::chrono::steady_clock::time_point> retryAt_;  // after a failed pass
  bool sending_ = false;
  bool finished_ = false;  // the thread has ended
  Forwarding state_ = Forwarding::Starting;
  std::optional<std::chrono::steady_clock::time_point> deadline_;  // set by Finish
  std::thread thread_;  // last: it starts once everything it uses is made
};

}  // namespace station::records
