/*
 * Takes a click through pre-checks that can refuse it, then the stages, the verdict and the
 * finished outcome. TestButtonClick owns the buffers and the SequenceContext, which carries the
 * result, the current stage's head line and failure mark, and the outcome through the stages.
 * RunTestSequence moves context.result from kTesting to a verdict and returns early once the run
 * cannot go on. The FIFO check and the final configuration follow even after a failed sequence,
 * and only the latter can still change the verdict.
 */
#include "engine/run_sequence.h"

#include <algorithm>
#include <string>
#include <vector>

#include "device/ports.h"
#include "engine/fifo_check.h"
#include "engine/run_outcome_notes.h"
#include "engine/set_status.h"
#include "engine/slow_dio.h"
#include "engine/stream_exchange.h"

namespace station {

namespace {

// The Fast DIO head's words when the stage started no stream test.
constexpr std::string_view kNoTestListed = "no test listed";
constexpr std::string_view kNoTestRan = "no test can run on these boards";

// Clears the run flag however the click ends.
class RunInProgress {
 public:
  // Keeps a reference and not a copy, so the flag must outlive this object; its destructor then
  // clears it on every return path and when an exception unwinds the click.
  explicit RunInProgress(bool& flag) : flag_(flag) { flag_ = true; }
  ~RunInProgress() { flag_ = false; }
  RunInProgress(const RunInProgress&) = delete;
  RunInProgress& operator=(const RunInProgress&) = delete;

 private:
  bool& flag_;
};

// Both directions must open and close; true when the run cannot go on (already reported).
bool CheckStreamOpenClose(SequenceContext& context, Station& station) {
  const DeviceIndex ref = station.roles.RefBoard.load();
  const DeviceIndex uut = station.roles.UutBoard.load();
  const bool uutCanRead = station.roles.UutCanRead.load();
  DeviceCalls& calls = station.calls;
  // A true result means the call failed, and || stops at the first one: if the reference board
  // does not open, it is not closed and the other board is not touched. The two boards get
  // opposite flags, so they are opened in opposite directions. The caller notes the stage, for
  // success and failure alike.
  if (calls.OpenStream(ref, !uutCanRead) || calls.CloseStream(ref) ||
      calls.OpenStream(uut, uutCanRead) || calls.CloseStream(uut)) {
    AbortUnworkable(context, station);
    return true;
  }
  return false;
}

// True when a call failed and the run cannot go on (already reported).
bool RunBasicConfig(SequenceContext& context, Station& station) {
  context.stageHead = station.log.LogLine("Basic Config: ");
  context.stageFailed = false;
  // Stops at the first failure, leaving the second board unconfigured, since the run ends here
  // anyway. The stage is noted as failed before the abort is reported.
  if (station.calls.ConfigureDio(station.roles.RefBoard.load(), kPortD, kAllOnes,
                                 kAllPortsTristated) ||
      station.calls.ConfigureDio(station.roles.UutBoard.load(), kPortC, kAllOnes,
                                 kAllPortsTristated)) {
    NoteStage(context.outcome, kStageBasicConfig, true);
    AbortUnworkable(context, station);
    return true;
  }
  NoteStage(context.outcome, kStageBasicConfig, false);
  return false;
}

// The Fast DIO stage's tests; false when one locked up and the run must end at once.
bool RunFastDioTests(SequenceContext& context, Station& station, Console& console, Clock& clock,
                     const StreamBuffers& buffers) {
  // The result is not kFail on entry, because RunTestSequence skips this stage in that case, so
  // kFail after a test comes from that test and ends the run. A failure marked only in
  // context.stageFailed lets the remaining tests go on.
  if (context.singleTest) {
    RunStreamTest(console.TestNumber(), context, station, console, clock, buffers);
    return context.result != kFail;
  }
  // A copy taken once: a list the operator shortens meanwhile is never read past its end.
  const std::vector<std::string> entries = console.RunListEntries();
  for (const std::string& entry : entries) {
    const int n = ListedTestNumber(entry);
    if (n < 0) continue;
    station.log.LogDetail("Running Test " + std::to_string(n) + ".");
    RunStreamTest(n, context, station, console, clock, buffers);
    if (context.result == kFail) return false;
  }
  return true;
}

bool HasRunnableEntry(const std::vector<std::string>& entries) {
  return std::any_of(entries.begin(), entries.end(),
                     [](const std::string& entry) { return ListedTestNumber(entry) >= 0; });
}

}  // namespace

int ListedTestNumber(const std::string& entry) {
  // The digit is read at index 5, just after "Test ", so a shorter entry must be turned away
  // first. Only that character counts: "Test 3 long" gives 3, while "Test 4" and "Test" give -1.
  if (entry.size() < 6) return -1;
  const char digit = entry[5];
  if (digit < '0' || digit > '3') return -1;
  return digit - '0';
}

StatusCode RunTestSequence(SequenceContext& context, Station& station, Console& console,
                           Clock& clock, const StreamBuffers& buffers) {
  // kTesting stands for no verdict yet; it becomes kPass only at the end, and only if no stage has
  // replaced it.
  context.result = kTesting;
  context.stageFailed = false;
  // Clears what an earlier run recorded about disconnected boards.
  station.flags = DisconnectFlags{};
  Log& log = station.log;

  if (console.CheckDioConfig() && RunBasicConfig(context, station)) return context.result;
  const bool streamsUnworkable = CheckStreamOpenClose(context, station);
  NoteStage(context.outcome, kStageStreamOpenClose, streamsUnworkable);
  if (streamsUnworkable) return context.result;
  log.LogLine("");

  if (console.CheckSlowDio() && RunSlowDio(context, station)) return context.result;
  // Slow DIO can fail without ending the run itself; its failure still keeps the stream tests from
  // starting.
  if (context.result == kFail) {
    log.LogLine("Skipping fast DIO because of previous failures.");
    return context.result;
  }

  log.LogLine("");
  context.stageHead = log.LogLine("Fast DIO: ");
  context.stageFailed = false;
  if (!RunFastDioTests(context, station, console, clock, buffers)) return context.result;

  // Nothing started means either no runnable entry, or entries of which none began a test; the
  // head's words tell the two apart.
  if (context.streamTestsStarted == 0) {
    // A stage that streamed nothing passed nothing: its head says so, and the verdict stands on
    // the stages that did run.
    const bool listed = context.singleTest || HasRunnableEntry(console.RunListEntries());
    log.AppendToLine(context.stageHead, listed ? kNoTestRan : kNoTestListed);
    context.outcome.stages.push_back(StageOutcome{kStageFastDio, StageVerdict::NotRun});
    if (context.result == kTesting) context.result = kPass;
    return context.result;
  }
  log.MarkLine(context.stageHead, context.stageFailed);
  log.LogDetail(context.stageFailed ? "Failed" : "Passed");
  // The stage's failure is turned into the result before the kTesting check below, which would
  // otherwise make it a pass.
  if (context.stageFailed) context.result = kFail;
  if (context.result == kTesting) context.result = kPass;
  return context.result;
}

std::optional<RunOutcome> TestButtonClick(Station& station, Console& console, Clock& clock,
                                          bool singleTest) {
  // Never entered twice: a second run would replace the buffers the first one's threads use.
  if (station.runInProgress) return std::nullopt;
  const RunInProgress running(station.runInProgress);
  Log& log = station.log;

  log.ClearResult();
  if (!station.boardLibraryProblem.empty()) {
    log.LogLine(station.boardLibraryProblem);
    SetStatus(station, console, kIdle);
    return std::nullopt;
  }
  if (station.roles.RefBoard.load() == kNoBoard) {
    log.LogLine("No reference board found.");
    SetStatus(station, console, kIdle);
    return std::nullopt;
  }
  if (station.roles.UutBoard.load() == kNoBoard) {
    // The line says what the label says.
    log.LogLine(station.roles.UutTooMany ? "Too many boards under test found."
                                         : "No board under test found.");
    SetStatus(station, console, kIdle);
    return std::nullopt;
  }

  // A listed run with nothing to run would pass the board on nothing.
  if (!singleTest && !HasRunnableEntry(console.RunListEntries()) && !console.CheckDioConfig() &&
      !console.CheckSlowDio()) {
    // Reached only by a listed run with both DIO checks off; a ticked FIFO check alone is not
    // enough, because it can only warn.
    log.LogLine("No tests listed.");
    SetStatus(station, console, kIdle);
    return std::nullopt;
  }

  SequenceContext context;
  context.singleTest = singleTest;
  context.outcome.options = ReadRunOptions(console, singleTest, station.verboseLog->load());
  NoteBoards(context.outcome, station);
  SetStatus(station, console, kTesting);
  // Paired with StartCheckTime at the end. The refusals above return before this point, so they
  // leave the check time as it was.
  console.StopCheckTime();
  console.ProcessMessages();
  // Allocated only after the last refusal, so no early return has buffers to release.
  StreamBuffers buffers = AllocateStreamBuffers();
  AssignPlanBoards(station.plan, station.roles);
  // Written before the stages so that it stands above their lines; the index is kept to mark it
  // once the verdict is known.
  const LineIndex overall = log.LogLine("Overall: ");
  log.LogLine("");

  StatusCode code = RunTestSequence(context, station, console, clock, buffers);
  log.LogLine("");

  const DeviceIndex ref = station.roles.RefBoard.load();
  const DeviceIndex uut = station.roles.UutBoard.load();
  if (console.CheckFifoSize()) {
    const FifoCheckResult fifo = station.roles.UutCanWrite.load()
                                     ? CheckFifoSizes(ref, uut, station, clock)
                                     : CheckFifoSizes(uut, ref, station, clock);
    // The code is left alone here, so a mismatch shows in the outcome and a passing run still
    // passes.
    NoteFifoCheck(context.outcome, fifo);
  }
  if (console.CheckDioConfig()) {
    // Both results are stored before they are tested, so the board under test is configured even
    // when the reference board's call failed. A failure turns a kPass into kFail, but success
    // never lifts an earlier kFail.
    const bool refFailed = station.calls.ConfigureDio(ref, kPortD, kAllOnes, kAllPortsTristated);
    const bool uutFailed = station.calls.ConfigureDio(uut, kPortC, kAllOnes, kAllPortsTristated);
    if (refFailed || uutFailed) code = kFail;
    NoteStage(context.outcome, kStageFinalConfig, refFailed || uutFailed);
  }
  ReleaseStreamBuffers(buffers);

  if (code == kPass) {
    SetStatus(station, console, kPass);
    log.MarkLine(overall, false);
  } else {
    SetStatus(station, console, kFail);
    log.MarkLine(overall, true);
  }
  log.LogLine("");
  console.StartCheckTime();
  // Moves the outcome out of the context, so nothing may use context.outcome after this.
  return FinishOutcome(std::move(context.outcome), code == kPass);
}

}  // namespace station
