/*
 * Copies the operator's options, the boards' identities, stage verdicts and pane lines into the
 * RunOutcome that a run carries along. Options and boards are noted before the first stage, and
 * each stage entry is appended, so call order becomes the recorded order. The panes come last, on
 * the outcome that FinishOutcome has handed back.
 */
#include "engine/run_outcome_notes.h"

#include "engine/run_sequence.h"

namespace station {

namespace {

// The board's index and product ID; the ID is left empty when the board does not answer.
BoardIdentity IdentifyBoard(DeviceLibrary& library, DeviceIndex index) {
  BoardIdentity board;
  board.index = index;
  std::uint32_t productId = 0;
  if (library.QueryDeviceInfo(index, &productId, nullptr, nullptr, nullptr, nullptr) == kSuccess) {
    board.productId = productId;
  }
  return board;
}

}  // namespace

void NoteStage(RunOutcome& outcome, std::string name, bool failed) {
  outcome.stages.push_back(
      StageOutcome{std::move(name), failed ? StageVerdict::Fail : StageVerdict::Pass});
}

RunOptions ReadRunOptions(const Console& console, bool singleTest, bool verboseLog) {
  RunOptions options;
  options.checkDioConfig = console.CheckDioConfig();
  options.checkSlowDio = console.CheckSlowDio();
  options.checkFifoSize = console.CheckFifoSize();
  options.verboseLog = verboseLog;
  options.clockMHz = static_cast<std::uint32_t>(console.SliderPosition());
  options.selection = singleTest ? TestSelection::Single : TestSelection::Listed;
  if (singleTest) {
    options.tests.push_back(console.TestNumber());
  } else {
    // Entries that name no test are dropped, the rest keep their order and duplicates: "Test 2",
    // "x", "Test 0" gives 2, 0.
    for (const std::string& entry : console.RunListEntries()) {
      if (const int n = ListedTestNumber(entry); n >= 0) options.tests.push_back(n);
    }
  }
  return options;
}

void NoteFifoCheck(RunOutcome& outcome, const FifoCheckResult& fifo) {
  outcome.fifo = fifo;
  // NotMeasured becomes a Warning too, so a failed measurement is not recorded as a pass.
  outcome.stages.push_back(StageOutcome{kStageFifoCheck, fifo.verdict == FifoVerdict::Match
                                                             ? StageVerdict::Pass
                                                             : StageVerdict::Warning});
}

void NoteBoards(RunOutcome& outcome, Station& station) {
  outcome.reference = IdentifyBoard(*station.library, station.roles.RefBoard.load());
  outcome.uut = IdentifyBoard(*station.library, station.roles.UutBoard.load());
}

RunOutcome FinishOutcome(RunOutcome outcome, bool passed) {
  outcome.verdict = passed ? RunVerdict::Pass : RunVerdict::Fail;
  return outcome;
}

void TakeRunPanes(RunOutcome& outcome, Log& log) {
  // Must come before both copies, or lines still queued would be missing from the outcome.
  log.FlushPendingLog();
  outcome.resultPane = log.ResultPane().Lines();
  outcome.detailPane = log.TakeDetailCopy();
}

}  // namespace station
