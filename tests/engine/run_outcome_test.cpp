// The run's outcome, as the records keep it, for each shape a run can take: filled by the stages
// where they decide, so that it says what the panes say.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "bench_station.h"
#include "engine/run_outcome_notes.h"
#include "sim/fault_builders.h"

namespace station {

// Readable failures: the stage's name and verdict.
void PrintTo(const StageOutcome& stage, std::ostream* os) {
  static const char* const kVerdicts[] = {"PASS", "FAIL", "WARNING"};
  *os << stage.name << ": " << kVerdicts[static_cast<int>(stage.verdict)];
}

namespace testing {
namespace {

using std::chrono::seconds;
using ::testing::ElementsAre;
using ::testing::IsEmpty;
using Lines = std::vector<std::string>;

// The entries are texts as the run list holds them; the outcome keeps the numbers, so "Test 2" is
// recorded as 2.
const Lines kAllTests = {"Test 0", "Test 1", "Test 2", "Test 3"};

// Builds an expected entry for ElementsAre, which compares name and verdict together and also
// fails on a missing, extra or reordered stage.
StageOutcome Stage(const std::string& name, StageVerdict verdict) {
  return StageOutcome{name, verdict};
}

// Clicks as the window does: the detail lines copied from before, the panes taken once it
// returned.
RunOutcome ClickAndTake(BenchStation& bench, bool singleTest = false) {
  // The copy has to start before the click, or the detail lines written during the run would not
  // be in it.
  bench.station.log.StartDetailCopy();
  std::optional<RunOutcome> outcome =
      TestButtonClick(bench.station, bench.console, bench.clock, singleTest);
  // A fatal ASSERT can't be used in a function that returns a value, so the failure is recorded
  // here and the next line returns a default outcome instead of reading an empty optional.
  EXPECT_TRUE(outcome);
  if (!outcome) return {};
  TakeRunPanes(*outcome, bench.station.log);
  // The move is spelled out because *outcome is an lvalue inside the optional and would otherwise
  // be copied, large verbose panes included.
  return std::move(*outcome);
}

TEST(RunOutcome, APassingRunHasEveryStageAndThePanesAsTheyStand) {
  BenchStation bench(IdealBench());
  bench.TickAllOptions();
  // Listed out of numeric order on purpose: the options, the stages and the Fast DIO records must
  // all follow the list, 2 before 0.
  bench.console.runList = {"Test 2", "Test 0"};
  bench.console.slider = 3;
  // Needed for the size check on the detail pane at the end; it is also expected back among the
  // recorded options.
  bench.station.verboseLog->store(true);
  const RunOutcome outcome = ClickAndTake(bench);

  EXPECT_EQ(outcome.verdict, RunVerdict::Pass);
  EXPECT_EQ(outcome.ending, RunEnding::Completed);
  EXPECT_EQ(outcome.reference.index, kRef);
  EXPECT_EQ(outcome.reference.productId, 0x6A43u);
  EXPECT_EQ(outcome.uut.index, kUut);
  EXPECT_EQ(outcome.uut.productId, sim::kUnderTestProductId);
  EXPECT_TRUE(outcome.options.checkDioConfig);
  EXPECT_TRUE(outcome.options.checkSlowDio);
  EXPECT_FALSE(outcome.options.checkFifoSize);
  EXPECT_TRUE(outcome.options.verboseLog);
  EXPECT_EQ(outcome.options.clockMHz, 3u);
  EXPECT_EQ(outcome.options.selection, TestSelection::Listed);
  EXPECT_THAT(outcome.options.tests, ElementsAre(2, 0));
  EXPECT_THAT(outcome.stages, ElementsAre(Stage("Basic Config", StageVerdict::Pass),
                                          Stage("Stream open/close", StageVerdict::Pass),
                                          Stage("Slow DIO pass 1", StageVerdict::Pass),
                                          Stage("Slow DIO pass 2", StageVerdict::Pass),
                                          Stage("Fast DIO test 2", StageVerdict::Pass),
                                          Stage("Fast DIO test 0", StageVerdict::Pass),
                                          Stage("Final config", StageVerdict::Pass)));
  // The sizes are asserted before indexing. Slow DIO passes are numbered from 1, so index 1 holds
  // pass 2, while Fast DIO records stand in run order, so index 0 holds test 2.
  ASSERT_EQ(outcome.slowDio.size(), 2u);
  EXPECT_EQ(outcome.slowDio[1].pass, 2);
  EXPECT_EQ(outcome.slowDio[1].mismatches, 0);
  ASSERT_EQ(outcome.fastDio.size(), 2u);
  EXPECT_EQ(outcome.fastDio[0].test, 2);
  EXPECT_EQ(outcome.fastDio[0].mismatches, 0);
  // The FIFO check was not ticked, so its record must be absent rather than present with zero
  // figures.
  EXPECT_FALSE(outcome.fifo);
  EXPECT_EQ(outcome.resultPane, bench.Lines());
  EXPECT_EQ(outcome.resultPane.front(), "Overall: PASS");
  // Verbose: every word of both tests in the detail pane, which held only "Memo1" before.
  const Lines details = bench.Details();
  // The first line is skipped because it stood in the pane before the copy began; the outcome
  // keeps only what the run added.
  EXPECT_EQ(outcome.detailPane, Lines(details.begin() + 1, details.end()));
  // Two tests of 32768 words each must give more than 65536 lines, one for each word and the
  // headings besides.
  EXPECT_GT(outcome.detailPane.size(), 2u * 32768u);
}

TEST(RunOutcome, AClickThatStartsNoRunHasNone) {
  sim::BenchConfig config = IdealBench();
  // Taking one board away leaves no pair to test. The click is made directly here, because
  // ClickAndTake reports an empty outcome as a failure.
  config.boards.pop_back();
  BenchStation bench(config);
  EXPECT_FALSE(TestButtonClick(bench.station, bench.console, bench.clock, false));
}

TEST(RunOutcome, TheSingleTestIsTheOneRecorded) {
  BenchStation bench(IdealBench());
  bench.console.testNumber = 3;
  // All four tests are listed as a decoy: a single-test click must use testNumber and leave the
  // list alone.
  bench.console.runList = kAllTests;
  const RunOutcome outcome = ClickAndTake(bench, true);
  EXPECT_EQ(outcome.options.selection, TestSelection::Single);
  EXPECT_THAT(outcome.options.tests, ElementsAre(3));
  // No optional stage is ticked, yet the stream open/close check still comes before the test.
  EXPECT_THAT(outcome.stages, ElementsAre(Stage("Stream open/close", StageVerdict::Pass),
                                          Stage("Fast DIO test 3", StageVerdict::Pass)));
}

// Only the three masks of pass1 are compared with the outcome. The mismatch count in a row is a
// filler, as the test asks just for more than one.
struct SlowDioCase {
  const char* name;
  sim::Fault fault;
  SlowDioPassOutcome pass1;
};

void PrintTo(const SlowDioCase& value, std::ostream* os) {
  *os << value.name;
}

class SlowDioOutcomeTest : public ::testing::TestWithParam<SlowDioCase> {};

// The masks as the pane reports them, a bit wrong both ways only among the complex ones.
TEST_P(SlowDioOutcomeTest, KeepsEachPassWithTheMasksItReported) {
  BenchStation bench(IdealBench(sim::kUnderTestProductId, {GetParam().fault}));
  bench.console.checkSlowDio = true;
  bench.console.runList = kAllTests;
  const RunOutcome outcome = ClickAndTake(bench);

  EXPECT_EQ(outcome.verdict, RunVerdict::Fail);
  EXPECT_EQ(outcome.ending, RunEnding::Completed);
  // A failing first pass does not end Slow DIO: the second pass still runs and leaves its own
  // record.
  ASSERT_EQ(outcome.slowDio.size(), 2u);
  const SlowDioPassOutcome& pass1 = outcome.slowDio[0];
  EXPECT_EQ(pass1.pass, 1);
  EXPECT_EQ(pass1.stuckHigh, GetParam().pass1.stuckHigh);
  EXPECT_EQ(pass1.stuckLow, GetParam().pass1.stuckLow);
  EXPECT_EQ(pass1.complex, GetParam().pass1.complex);
  EXPECT_EQ(pass1.held, HeldLines{}) << "every driven line followed its word: checked, none held";
  // More than one shows that counting goes on after the first mismatch, the only one the pane
  // spells out.
  EXPECT_GT(pass1.mismatches, 1);
  // Entry 0 is the stream open/close check, as Basic Config is not ticked. at() throws if the list
  // is too short, where [] would be undefined.
  EXPECT_EQ(outcome.stages.at(1), Stage("Slow DIO pass 1", StageVerdict::Fail));
  EXPECT_TRUE(outcome.fastDio.empty()) << "Fast DIO is skipped after a failure";
  EXPECT_EQ(outcome.resultPane, bench.Lines()) << "queued lines included";
}

INSTANTIATE_TEST_SUITE_P(
    Cases, SlowDioOutcomeTest,
    ::testing::Values(
        SlowDioCase{"InputStuckHigh", sim::InputStuckFault(kRef, 0x20, 1), {1, 0, 0x20, 0, 0}},
        SlowDioCase{"LinesCrossed", sim::LinesCrossedFault(8, 9), {1, 0, 0, 0, 0x300}}),
    [](const auto& info) { return std::string(info.param.name); });

// In Test 0 the reference board reads, so a fault on its input shows up. With bit 0 held at 0, 15
// of every 16 words differ: 2048 groups times 15 is 30720 mismatches.
TEST(RunOutcome, AFastDioMismatchKeepsItsCountAndMasks) {
  BenchStation bench(IdealBench(sim::kUnderTestProductId, {sim::InputStuckFault(kRef, 0x0001, 0)}));
  bench.console.testNumber = 0;
  const RunOutcome outcome = ClickAndTake(bench, true);
  EXPECT_EQ(outcome.verdict, RunVerdict::Fail);
  ASSERT_EQ(outcome.fastDio.size(), 1u);
  const FastDioTestOutcome& test = outcome.fastDio[0];
  EXPECT_EQ(test.verdict, StageVerdict::Fail);
  // Bit 0 is 1 in every word but each sixteenth of the walking zero.
  EXPECT_EQ(test.mismatches, 32768 / 16 * 15);
  // A line held at 0 can only be low where 1 was expected, never the reverse, so bit 0 belongs in
  // the low mask alone.
  EXPECT_EQ(test.highMask, 0);
  EXPECT_EQ(test.lowMask, 0x0001);
  EXPECT_EQ(outcome.stages.back(), Stage("Fast DIO test 0", StageVerdict::Fail));
}

// The unplug comes after 46 calls: 4 for the stream check, 2 configurations, then 4 for each of
// ten patterns. A change in the calls made before or during the pass moves the point of failure.
TEST(RunOutcome, ADisconnectionSaysWhichBoardAndWhere) {
  // Ten patterns into Slow DIO's first pass.
  BenchStation bench(
      IdealBench(sim::kUnderTestProductId, {sim::UnplugFault(kUut, 4 + 2 + 4 * 10)}));
  bench.console.checkSlowDio = true;
  bench.console.runList = kAllTests;
  const RunOutcome outcome = ClickAndTake(bench);
  EXPECT_EQ(outcome.verdict, RunVerdict::Fail);
  EXPECT_EQ(outcome.ending, RunEnding::Disconnection);
  EXPECT_FALSE(outcome.refDisconnected);
  EXPECT_TRUE(outcome.uutDisconnected);
  // The list stops at the pass that was cut off: neither the second pass nor a Fast DIO test may
  // be recorded.
  EXPECT_THAT(outcome.stages, ElementsAre(Stage("Stream open/close", StageVerdict::Pass),
                                          Stage("Slow DIO pass 1", StageVerdict::Fail)));
  // The aborted pass wrote no stuck-bit report: its masks are not kept as stuck bits.
  ASSERT_EQ(outcome.slowDio.size(), 1u);
  EXPECT_TRUE(outcome.slowDio[0].aborted);
  // The OR is zero only if all three masks are zero, so one comparison covers them.
  EXPECT_EQ(outcome.slowDio[0].stuckHigh | outcome.slowDio[0].stuckLow | outcome.slowDio[0].complex,
            0u);
  EXPECT_EQ(outcome.uut.index, kUut);
  EXPECT_EQ(outcome.uut.productId, sim::kUnderTestProductId) << "asked before it was unplugged";
  EXPECT_EQ(outcome.resultPane, bench.Lines());
}

TEST(RunOutcome, AFailedConfigurationIsAnAbort) {
  BenchStation bench(
      IdealBench(sim::kUnderTestProductId, {sim::CallErrorFault(kRef, "DIO_ConfigureEx", 5)}));
  bench.console.checkDioConfig = true;
  const RunOutcome outcome = ClickAndTake(bench);
  EXPECT_EQ(outcome.ending, RunEnding::Abort);
  // The fault hits only the reference board's first configuration, so the final one succeeds. It
  // still runs after the abort, while the stream check in between is left out.
  EXPECT_THAT(outcome.stages, ElementsAre(Stage("Basic Config", StageVerdict::Fail),
                                          Stage("Final config", StageVerdict::Pass)));
}

// The reader starves on the reference board; the watchdog runs out in virtual time.
TEST(RunOutcome, ALockUpNamesTheThreadAndBoardAndLeavesOutLaterLines) {
  BenchStation bench(IdealBench(sim::kUnderTestProductId, {sim::StreamStallFault(kRef)}));
  // Test 1 is listed to show that a lock-up ends the run: the expected stages stop at test 0.
  bench.console.runList = {"Test 0", "Test 1"};
  // Runs after each short real sleep of the clock. Virtual time stands still until both conditions
  // below hold, which keeps the result independent of how the threads are scheduled.
  bench.clock.onSleep = [&] {
    if (bench.bench->BlockedFrames(kRef) == 0) return;
    // The first close of board 1 belongs to the stream check, the second to the writer when it has
    // finished. Moving time on before that could make the watchdog find the writer still busy too,
    // and the outcome would not name the reader alone.
    if (bench.library->CountCalls("DIO_StreamClose(1)") < 2) return;
    bench.clock.Advance(seconds(1));
  };
  const RunOutcome outcome = ClickAndTake(bench);

  EXPECT_EQ(outcome.verdict, RunVerdict::Fail);
  EXPECT_EQ(outcome.ending, RunEnding::LockUp);
  EXPECT_EQ(outcome.lockUp.threads, LockedThreads::Reader);
  EXPECT_EQ(outcome.lockUp.board, kRef);
  EXPECT_EQ(outcome.lockUp.boardName, "REFERENCE board");
  EXPECT_THAT(outcome.stages, ElementsAre(Stage("Stream open/close", StageVerdict::Pass),
                                          Stage("Fast DIO test 0", StageVerdict::Fail)));
  // A test that locks up still gets its Fast DIO record, marked as failed.
  ASSERT_EQ(outcome.fastDio.size(), 1u);
  EXPECT_EQ(outcome.fastDio[0].verdict, StageVerdict::Fail);
  EXPECT_EQ(outcome.resultPane, bench.Lines());

  // Once the given-up reader ends (the devices were closed), what it hands on is not this run's.
  ASSERT_TRUE(bench.station.givenUp.WaitAll(std::chrono::seconds(60)));
  // The order matters: the reader must have ended before the event loop runs, so that its last
  // lines are already queued and get delivered here.
  bench.ReturnToEventLoop();
  const Lines later = bench.Lines();
  // Guards the iterator arithmetic below, which would run past the end if the pane had become
  // shorter.
  ASSERT_GE(later.size(), outcome.resultPane.size());
  EXPECT_EQ(Lines(later.begin(), later.begin() + static_cast<long>(outcome.resultPane.size())),
            outcome.resultPane);
  // Each also accepts an empty range, so late lines are allowed but not required.
  EXPECT_THAT(Lines(later.begin() + static_cast<long>(outcome.resultPane.size()), later.end()),
              ::testing::Each(::testing::Not(IsEmpty())))
      << "only the reader's own lines came later";
}

}  // namespace
}  // namespace testing
}  // namespace station
