// One stream test on the simulated bench: the pattern, the clocks, the verdict, and the watchdog
// in virtual time, with the window's own loop held or not.
#include <gtest/gtest.h>

#include <algorithm>
#include <ostream>
#include <tuple>

#include "bench_station.h"
#include "engine/stream_exchange.h"
#include "virtual_stream_time.h"

namespace station::testing {
namespace {

using sim::FaultType;
using Lines = std::vector<std::string>;
using std::chrono::milliseconds;
using std::chrono::seconds;

const std::string kTest0 = "Test 0 => Test board writing to reference board (1MHz clock source).";
const std::string kNotice = "\tIf this doesn't lock up, the test may need to be re-run...";

Lines OwnLines(const Lines& lines) {
  Lines own;
  std::copy_if(lines.begin(), lines.end(), std::back_inserter(own),
               [](const std::string& line) { return !IsThreadLine(line); });
  return own;
}

TEST(StreamTest, WalkingZeroAndClockScale) {
  StreamBuffer buffer(StreamWords, 0);
  FillWalkingZero(buffer);
  EXPECT_EQ(buffer[0], 0xFFFE);
  EXPECT_EQ(buffer[7], 0xFF7F);
  EXPECT_EQ(buffer[15], 0x7FFF);
  EXPECT_EQ(buffer[16], 0xFFFE);
  EXPECT_EQ(buffer[31], 0x7FFF);
  EXPECT_EQ(buffer[32767], 0x7FFF);
  EXPECT_EQ(StreamClockHz(1), 1048576.0);
  EXPECT_EQ(StreamClockHz(40), 40 * 1048576.0);
}

struct ClockCase {
  int test;
  int slider;
  ObservedLibrary::Clocks writer;
  ObservedLibrary::Clocks reader;
};

// Names the case in test listings instead of dumping its bytes.
void PrintTo(const ClockCase& value, std::ostream* os) {
  *os << "test " << value.test << " at " << value.slider << " MHz";
}

class StreamClockTest : public ::testing::TestWithParam<ClockCase> {};

TEST_P(StreamClockTest, OnlyTheClockSourceGetsTheSliderClock) {
  BenchStation bench(IdealBench());
  bench.console.testNumber = GetParam().test;
  bench.console.slider = GetParam().slider;
  bench.Click(true);
  const auto clocks = bench.library->ClockCalls();
  ASSERT_EQ(clocks.size(), 2u);
  for (const auto& [got, want] :
       {std::pair{clocks[0], GetParam().writer}, std::pair{clocks[1], GetParam().reader}}) {
    EXPECT_EQ(got.board, want.board);
    EXPECT_EQ(got.read, want.read);
    EXPECT_EQ(got.write, want.write);
  }
  EXPECT_EQ(bench.Lines().front(), "Overall: PASS");
}

INSTANTIATE_TEST_SUITE_P(
    Cases, StreamClockTest,
    ::testing::Values(ClockCase{0, 1, {kUut, 0.0, 0.0, false}, {kRef, 1048576.0, 0.0, false}},
                      ClockCase{1, 40, {kUut, 0.0, 41943040.0, false}, {kRef, 0.0, 0.0, false}},
                      ClockCase{3, 40, {kRef, 0.0, 41943040.0, false}, {kUut, 0.0, 0.0, false}}));

TEST(StreamTest, MismatchesAreListedAndFailTheStage) {
  BenchStation bench(IdealBench(sim::kUnderTestProductId, {sim::InputStuckFault(kRef, 0x0001, 0)}));
  bench.console.testNumber = 0;
  bench.Click(true);
  EXPECT_EQ(OwnLines(bench.Lines()),
            (Lines{"Overall: FAIL", "", "", "", "Fast DIO: FAIL", "FAIL", kTest0, "", ""}));
  Lines tabbed;
  for (const auto& line : bench.Lines()) {
    if (line.rfind('\t', 0) == 0) tabbed.push_back(line);
  }
  ASSERT_EQ(tabbed.size(), 22u);
  EXPECT_EQ(tabbed[0], "\tMismatch @ 1: FFFC <> FFFD");
  EXPECT_EQ(tabbed[19], "\tMismatch @ 15: FFDE <> FFDF");
  EXPECT_EQ(tabbed[20], "\tMore mismatches...");
  EXPECT_EQ(tabbed[21], "\tBits that may be stuck low: 0001");
  const Lines details = bench.Details();
  EXPECT_EQ(details.back(), "Failed");
  EXPECT_NE(std::find(details.begin(), details.end(), "@0001 got FFFC expected FFFD --- fail"),
            details.end());
}

struct TransferCase {
  const char* name;
  sim::Fault fault;
  std::string line;
};

// Names the case in test listings instead of dumping its bytes.
void PrintTo(const TransferCase& value, std::ostream* os) {
  *os << value.name;
}

class OddTransferTest : public ::testing::TestWithParam<TransferCase> {};

TEST_P(OddTransferTest, FrameIsCompletedInPlace) {
  BenchStation bench(IdealBench(sim::kUnderTestProductId, {GetParam().fault}));
  bench.console.testNumber = 0;
  bench.Click(true);
  EXPECT_TRUE(bench.HasLine(GetParam().line));
  EXPECT_EQ(OwnLines(bench.Lines()),
            (Lines{"Overall: PASS", "", "", "", "Fast DIO: PASS", "PASS", kTest0, "", ""}));
}

INSTANTIATE_TEST_SUITE_P(
    Cases, OddTransferTest,
    ::testing::Values(TransferCase{"ShortTransferRefilled", sim::ShortTransferFault(kRef, 4096),
                                   "    Bytes Remaining to transfer: 6144"},
                      // Every frame claims one byte more than it could hold.
                      TransferCase{"ByteCountAboveWhatIsLeft", sim::ByteCountFault(kRef, 16385, 0),
                                   "    StreamFrame read 16385 from REFERENCE board"}),
    [](const auto& info) { return std::string(info.param.name); });

class NoticeTest : public ::testing::TestWithParam<std::pair<int, int>> {};

// The notice comes once a test's threads have taken strictly more than four seconds.
TEST_P(NoticeTest, SlowTestGetsTheNoticeOnceAndItsVerdict) {
  const auto [took, notices] = GetParam();
  BenchStation bench(IdealBench());
  bench.console.testNumber = 0;
  ClickInVirtualTime(bench, {seconds(took), 2}, true);
  EXPECT_EQ(bench.CountStarting(kNotice), notices);
  EXPECT_EQ(OwnLines(bench.Lines()),
            (Lines{"Overall: PASS", "", "", "", "Fast DIO: PASS", "PASS", kTest0, "", ""}));
}

INSTANTIATE_TEST_SUITE_P(Cases, NoticeTest, ::testing::Values(std::pair{4, 0}, std::pair{5, 1}));

struct ThreadsCase {
  const char* name;
  std::vector<sim::Fault> faults;
  milliseconds end;  // when the threads end, after the watch starts
  int stamps;        // the clock readings they take then
  int notices;
  RunEnding ending;
};

// Names the case in test listings instead of dumping its bytes.
void PrintTo(const ThreadsCase& value, std::ostream* os) {
  *os << value.name;
}

// Ends no thread within a run.
constexpr milliseconds kNever = std::chrono::hours(1);

const ThreadsCase kThreadsCases[] = {
    {"GoodBoard", {}, milliseconds(1), 2, 0, RunEnding::Completed},
    {"SlowBoard", {}, seconds(10), 2, 1, RunEnding::Completed},
    {"EndsPastTheWatchdog", {}, seconds(35), 2, 1, RunEnding::LockUp},
    {"NeverEnds", {}, kNever, 0, 1, RunEnding::LockUp},
    // The writer's board is found gone; the reader waits on for words that never come.
    {"UutGoneWhileWriting",
     {sim::UnplugFault(kUut, 14)},
     milliseconds(1),
     2,
     0,
     RunEnding::Disconnection},
};

// The writer's one line may stand anywhere among the reader's.
bool IsWriterLine(const std::string& line) {
  return line.find(" wrote ") != std::string::npos ||
         line.find(" writing frame ") != std::string::npos;
}

// What a run gave, with the pane as far as it is the same from run to run: every line when the
// board passed, else the window thread's lines and the notice (threads given up may queue more).
RunOutcome Comparable(RunOutcome outcome, const Lines& pane) {
  Lines lines;
  for (const auto& line : pane) {
    const bool kept = outcome.verdict == RunVerdict::Pass ? !IsWriterLine(line)
                                                          : !IsThreadLine(line) || line == kNotice;
    if (kept) lines.push_back(line);
  }
  outcome.resultPane = lines;
  return outcome;
}

RunOutcome RunWithHold(const ThreadsCase& threads, milliseconds hold) {
  BenchStation bench(IdealBench(sim::kUnderTestProductId, threads.faults));
  bench.console.runList = {"Test 0"};
  const std::optional<RunOutcome> outcome =
      ClickInVirtualTime(bench, {threads.end, threads.stamps, hold}, false);
  EXPECT_TRUE(outcome.has_value());
  return outcome ? Comparable(*outcome, bench.Lines()) : RunOutcome{};
}

class HeldWindowTest
    : public ::testing::TestWithParam<std::tuple<ThreadsCase, std::chrono::seconds>> {};

// A window loop held for longer than the notice or the watchdog while the threads work changes
// neither the lines nor the verdict: the threads' own time decides.
TEST_P(HeldWindowTest, RunIsTheOneWithoutTheHold) {
  const auto& [threads, hold] = GetParam();
  const RunOutcome unheld = RunWithHold(threads, milliseconds(0));
  EXPECT_EQ(std::count(unheld.resultPane.begin(), unheld.resultPane.end(), kNotice),
            threads.notices);
  EXPECT_EQ(unheld.ending, threads.ending);
  const RunOutcome held = RunWithHold(threads, hold);
  EXPECT_EQ(held.resultPane, unheld.resultPane);
  EXPECT_TRUE(held == unheld);
}

INSTANTIATE_TEST_SUITE_P(Cases, HeldWindowTest,
                         ::testing::Combine(::testing::ValuesIn(kThreadsCases),
                                            ::testing::Values(seconds(6), seconds(40))),
                         [](const auto& info) {
                           return std::string(std::get<0>(info.param).name) + "Held" +
                                  std::to_string(std::get<1>(info.param).count()) + "s";
                         });

struct LockUpCase {
  const char* name;
  std::vector<sim::Fault> faults;
  std::vector<DeviceIndex> stuck;  // boards whose frames block while the thread is locked up
  std::vector<DeviceIndex> ended;  // boards whose thread must have closed its stream first
  std::string line;
  std::size_t givenUp;
};

// Names the case in test listings instead of dumping its bytes.
void PrintTo(const LockUpCase& value, std::ostream* os) {
  *os << value.name;
}

class LockUpTest : public ::testing::TestWithParam<LockUpCase> {};

TEST_P(LockUpTest, WatchdogGivesUpTellsTheOperatorAndEndsTheRun) {
  BenchStation bench(IdealBench(sim::kUnderTestProductId, GetParam().faults));
  bench.console.runList = {"Test 0", "Test 1"};
  // About a second of virtual time per pass of the wait, once the threads are where the case
  // wants them: the stuck ones blocked, the others past their stream's close (the sequence's
  // open/close check closed each board once before).
  bench.clock.onSleep = [&] {
    for (const DeviceIndex board : GetParam().stuck) {
      if (bench.bench->BlockedFrames(board) == 0) return;
    }
    for (const DeviceIndex board : GetParam().ended) {
      if (bench.library->CountCalls("DIO_StreamClose(" + std::to_string(board) + ")") < 2) return;
    }
    bench.clock.Advance(seconds(1));
  };
  bench.Click();

  EXPECT_EQ(OwnLines(bench.Lines()),
            (Lines{"Overall: FAIL", "", "", "", "Fast DIO: FAIL", "FAIL", kTest0, GetParam().line,
                   "", "PLEASE UNPLUG. The test can't continue.", "",
                   "If this happens too many times, you'll also need to close and rerun this "
                   "test, or it'll crash/lock up/etc.",
                   "", ""}));
  EXPECT_EQ(bench.CountStarting(kNotice), 1);
  EXPECT_EQ(bench.Details(), (Lines{"Memo1", "Running Test 0.", "", "-------- Test 0 --------"}));
  EXPECT_EQ(bench.console.banners.back(), kFail);
  EXPECT_EQ(bench.station.givenUp.Count(), GetParam().givenUp);

  Lines closes;
  for (const auto& call : bench.library->Calls()) {
    if (call.rfind("TERVEX_CloseDevice", 0) == 0) closes.push_back(call);
  }
  ASSERT_GE(closes.size(), 32u);
  for (int i = 0; i < 32; ++i) {
    EXPECT_EQ(closes[closes.size() - 32 + static_cast<std::size_t>(i)],
              "TERVEX_CloseDevice(" + std::to_string(i) + ")");
  }
  // Closing the devices lets the threads given up end; the fixture waits for them.
}

using sim::StreamStallFault;

INSTANTIATE_TEST_SUITE_P(
    Cases, LockUpTest,
    ::testing::Values(
        LockUpCase{"Both",
                   {StreamStallFault(kRef), StreamStallFault(kUut)},
                   {kRef, kUut},
                   {},
                   "Both DIO threads locked up.",
                   2},
        // The UUT's 128 KiB FIFO takes the whole frame: the writer finishes, the reader starves.
        LockUpCase{"Reader",
                   {StreamStallFault(kRef)},
                   {kRef},
                   {kUut},
                   "DIO read thread locked up on REFERENCE board.",
                   1},
        // Every read frame returns at once with nothing: the reader never blocks, and never
        // finishes either.
        LockUpCase{"ReaderGetsNothing",
                   {sim::ShortTransferFault(kRef, 0, 0)},
                   {},
                   {kUut},
                   "DIO read thread locked up on REFERENCE board.",
                   1},
        LockUpCase{"Writer",
                   {StreamStallFault(kUut), sim::CallErrorFault(kRef, "DIO_StreamFrame", 31, 1, 0)},
                   {kUut},
                   {kRef},
                   "DIO write thread locked up on board under test.",
                   1}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace station::testing
