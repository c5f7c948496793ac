// Where each run that started is kept once its verdict is shown. The model calls it around every
// click; builds without run records have none.
#pragma once

#include <chrono>
#include <optional>
#include <string>

#include "engine/run_outcome.h"
#include "log/log.h"

namespace station {

// What every record of a station says about where it came from, and where records go.
struct RecordsSetup {
  std::optional<std::string> file;  // empty: records are off
  std::string program;
  bool simulated = false;
  std::optional<std::string> scenario;  // the scenario file's name
  // How long a save waits for another program's write lock before the record is kept for later;
  // empty: the store's default.
  std::optional<std::chrono::milliseconds> busyWait;
  // The records server each saved record is forwarded to (a libpq connection string or URI), and
  // the station's name there (empty: the host name).
  std::optional<std::string> server;
  std::string station;
};

// In production mode, the board the next run tests, as its record is to name it.
struct BoardRun {
  std::string serial;
  std::optional<std::string> operatorName;
  std::string productionPlan;  // the plan's identity
  bool retest = false;
};

// The latest run of a serial in the station's records, as the retest line names it.
struct EarlierRun {
  std::string verdict;  // PASS or FAIL
  std::string started;  // UTC, as the record keeps it
  std::string station;
};

class RunRecorder {
 public:
  virtual ~RunRecorder() = default;
  // The latest run of `serial` in the records (once those handed over so far are saved); nothing
  // when there is none or the records cannot be read.
  virtual std::optional<EarlierRun> LatestRunOf(const std::string& serial) = 0;
  // The next run's record names this board; a run that does not start leaves it unused.
  virtual void NextRunIs(BoardRun board) = 0;
  // Before a click: the detail pane's new lines are copied from here on.
  virtual void BeforeClick(Log& log) = 0;
  // Once the click has returned: the outcome of a run that started, or nothing.
  virtual void AfterClick(std::optional<RunOutcome> outcome, Log& log) = 0;
  // Returns once every record handed over so far is saved, or kept to be tried again.
  virtual void WaitUntilSaved() = 0;
  // When the station ends: what is kept is tried once more, and what still cannot be saved is set
  // aside where it can be imported later (the recorder says where).
  virtual void Finish() = 0;
};

}  // namespace station
