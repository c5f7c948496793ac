// The station's end of the run records: after each run that started, its record goes to a writer
// thread, so that saving never stalls the thread that clicked (the window's or the headless
// runner's) nor touches the verdict.
#pragma once

#include <chrono>
#include <memory>
#include <optional>
#include <string>

#include "engine/run_outcome.h"
#include "log/log.h"
#include "operator/run_recorder.h"
#include "records/journal/record_forwarder.h"
#include "records/journal/record_writer.h"
#include "records/sqlite/sqlite_database.h"

namespace station {

class RunRecordSaver final : public RunRecorder {
 public:
  // A save that fails says so in one line in the detail pane (through `log`'s queue) and on
  // standard error; the record is kept and tried again (see records::RecordWriter).
  RunRecordSaver(const RecordsSetup& setup, std::string version, PendingLogPtr log);

  // The latest run of `serial` in the station's file, read once the queued records are saved.
  std::optional<EarlierRun> LatestRunOf(const std::string& serial) override;
  void NextRunIs(BoardRun board) override { nextBoard_ = std::move(board); }
  // Before a click: the detail pane's new lines are copied from here on.
  void BeforeClick(Log& log) override;
  // Once the click has returned: for a run that started, takes the panes into the outcome and
  // queues the record. Does nothing when records are off.
  void AfterClick(std::optional<RunOutcome> outcome, Log& log) override;

  // Returns once every record queued so far is saved, or kept to be tried again.
  void WaitUntilSaved() override;
  // When the station ends: saves what is queued, tries the kept records once more and writes
  // what still cannot be saved to the side file beside the records file, naming it; then gives
  // the forwarder a few seconds to send what is pending to the records server.
  void Finish() override;

 private:
  records::RunIdentity identity_;  // what every record of this station shares
  std::optional<std::string> file_;
  std::chrono::milliseconds busyWait_{0};
  std::optional<BoardRun> nextBoard_;  // production mode: the board the next run tests
  std::chrono::system_clock::time_point started_;
  // Before the writer, which tells it of each saved record: the writer goes first.
  std::unique_ptr<records::RecordForwarder> forwarder_;
  std::unique_ptr<records::RecordWriter> writer_;
};

}  // namespace station
