// Whole runs on the simulated bench: the lines of every stage in order, and every way a run ends.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <ostream>

#include <map>

#include "bench_station.h"

namespace station::testing {
namespace {

using sim::FaultType;
using Lines = std::vector<std::string>;

const std::vector<std::string> kAllTests = {"Test 0", "Test 1", "Test 2", "Test 3"};

// The reader's lines of a good stream test, in order.
Lines GoodReaderLines(const std::string& reader) {
  Lines lines;
  for (int k = 0; k < 4; ++k) {
    lines.push_back("  for iReadFrame := 0 to 3 do begin: loop= " + std::to_string(k));
    lines.push_back("    StreamFrame read 16384 from " + reader);
    lines.push_back("    All expected data read, breaking out of repeat.");
  }
  return lines;
}

// Splits the pane into the lines the window's thread wrote and, per stream test, the lines its
// threads queued (which interleave from run to run).
struct SplitPane {
  Lines own;
  std::map<std::string, Lines> threads;  // by the test's description
};

SplitPane Split(const Lines& lines) {
  SplitPane split;
  std::string test;
  for (const auto& line : lines) {
    if (IsThreadLine(line)) {
      split.threads[test].push_back(line);
      continue;
    }
    if (line.rfind("Test ", 0) == 0) test = line;
    split.own.push_back(line);
  }
  return split;
}

// The writer's one line may stand anywhere among the reader's.
void ExpectGoodThreadLines(Lines lines, const std::string& reader, const std::string& writer) {
  const std::string written = "    Successfully wrote 65536 to " + writer + ".";
  const auto at = std::find(lines.begin(), lines.end(), written);
  ASSERT_NE(at, lines.end());
  lines.erase(at);
  EXPECT_EQ(lines, GoodReaderLines(reader));
}

TEST(TestSequence, GoodBenchPassesEveryStageWithItsLinesInOrder) {
  BenchStation bench(IdealBench());
  bench.TickAllOptions();
  bench.console.runList = kAllTests;
  bool timerStoppedDuringRun = true;
  bench.console.onProcessMessages = [&] {
    timerStoppedDuringRun = timerStoppedDuringRun && !bench.console.checkTimeEnabled;
  };
  bench.Click();

  const std::string t0 = "Test 0 => Test board writing to reference board (1MHz clock source).";
  const std::string t1 = "Test 1 => Test board (1MHz clock source) writing to reference board.";
  const std::string t2 = "Test 2 => Reference board writing to test board (1MHz clock source).";
  const std::string t3 = "Test 3 => Reference board (1MHz clock source) writing to test board.";
  const SplitPane pane = Split(bench.Lines());
  EXPECT_EQ(pane.own,
            (Lines{"Overall: PASS", "", "Basic Config: ", "",
                   "Slow DIO:", "Write ABC, Read D: PASS", "Write D, Read ABC: PASS", "",
                   "Fast DIO: PASS", "PASS", t0, "PASS", t1, "PASS", t2, "PASS", t3, "", ""}));
  ExpectGoodThreadLines(pane.threads.at(t0), "REFERENCE board", "board under test");
  ExpectGoodThreadLines(pane.threads.at(t1), "REFERENCE board", "board under test");
  ExpectGoodThreadLines(pane.threads.at(t2), "board under test", "REFERENCE board");
  ExpectGoodThreadLines(pane.threads.at(t3), "board under test", "REFERENCE board");

  Lines details{"Memo1"};
  for (int n = 0; n < 4; ++n) {
    details.insert(details.end(), {"Running Test " + std::to_string(n) + ".", "",
                                   "-------- Test " + std::to_string(n) + " --------"});
  }
  details.push_back("Passed");
  EXPECT_EQ(bench.Details(), details);
  EXPECT_EQ(bench.console.banners, (std::vector<StatusCode>{kTesting, kPass}));
  EXPECT_TRUE(timerStoppedDuringRun);
  EXPECT_TRUE(bench.console.checkTimeEnabled);
  EXPECT_FALSE(bench.station.runInProgress);
}

// (bytes each empty frame claims to have read, how many of the UUT's read frames move nothing)
class UndeliveredWordsTest
    : public ::testing::TestWithParam<std::tuple<std::uint32_t, std::uint32_t>> {};

// The UUT's read frames move nothing yet claim a whole frame or more. Every test writes the same
// pattern, so the words an earlier test left in the read buffer would match: they must not pass.
TEST_P(UndeliveredWordsTest, WordsThatNeverArrivedFail) {
  const auto [bytes, frames] = GetParam();
  BenchStation bench(IdealBench(
      sim::kUnderTestProductId,
      {sim::ShortTransferFault(kUut, 0, frames), sim::ByteCountFault(kUut, bytes, frames)}));
  bench.TickAllOptions();
  bench.console.runList = kAllTests;
  bench.Click();
  const Lines lines = bench.Lines();
  EXPECT_EQ(lines.front(), "Overall: FAIL");
  EXPECT_TRUE(bench.HasLine("Fast DIO: FAIL"));
  EXPECT_GT(bench.CountStarting("\tMismatch @ "), 0);
  EXPECT_EQ(bench.console.banners.back(), kFail);
}

INSTANTIATE_TEST_SUITE_P(Cases, UndeliveredWordsTest,
                         ::testing::Combine(::testing::Values(16384u, 16386u, 4294967295u),
                                            ::testing::Values(1u, 4u)),
                         [](const auto& info) {
                           return "Reports" + std::to_string(std::get<0>(info.param)) + "Over" +
                                  std::to_string(std::get<1>(info.param)) + "Frames";
                         });

// A listed run with nothing listed and no stage ticked once passed the board on nothing. A single
// test, or a ticked stage, still runs.
TEST(TestSequence, NothingToTestStartsNoRun) {
  const struct {
    const char* name;
    bool checkDioConfig;
    bool checkSlowDio;
    bool checkFifoSize;
    bool singleTest;
    bool runs;
  } cases[] = {{"Nothing", false, false, false, false, false},
               {"FifoCheckAlone", false, false, true, false, false},
               {"BasicConfig", true, false, false, false, true},
               {"SlowDio", false, true, false, false, true},
               {"SingleTest", false, false, false, true, true}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    BenchStation bench(IdealBench());
    bench.Click(true);  // a PASS on the banner first
    bench.ReturnToEventLoop();
    bench.console.checkDioConfig = c.checkDioConfig;
    bench.console.checkSlowDio = c.checkSlowDio;
    bench.console.checkFifoSize = c.checkFifoSize;
    bench.console.runList = {"Test x"};  // an entry that names no test lists nothing
    const std::optional<RunOutcome> outcome =
        TestButtonClick(bench.station, bench.console, bench.clock, c.singleTest);
    EXPECT_EQ(outcome.has_value(), c.runs);
    if (c.runs) continue;
    EXPECT_EQ(bench.Lines(), Lines{"No tests listed."});
    EXPECT_EQ(bench.console.banners.back(), kIdle);
    EXPECT_TRUE(bench.console.checkTimeEnabled);
  }
}

// A Fast DIO stage that started no stream test passed nothing: its head says so, the record keeps
// it as not run, and the verdict stands on the stages that ran.
TEST(TestSequence, AFastDioStageThatRanNoTestNeverSaysPass) {
  const struct {
    const char* name;
    std::uint32_t uutProductId;
    bool checkDioConfig;
    bool checkSlowDio;
    Lines runList;
    std::string head;
  } cases[] = {
      {"BasicConfigAlone", sim::kUnderTestProductId, true, false, {}, "Fast DIO: no test listed"},
      {"SlowDioAlone",
       sim::kUnderTestProductId,
       false,
       true,
       {"Test x"},
       "Fast DIO: no test listed"},
      // This board only reads: tests 0 and 1, where it writes, cannot run.
      {"NoListedTestCanRun",
       0x6A41,
       true,
       false,
       {"Test 0", "Test 1"},
       "Fast DIO: no test can run on these boards"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    BenchStation bench(IdealBench(c.uutProductId));
    bench.console.checkDioConfig = c.checkDioConfig;
    bench.console.checkSlowDio = c.checkSlowDio;
    bench.console.runList = c.runList;
    const std::optional<RunOutcome> outcome =
        TestButtonClick(bench.station, bench.console, bench.clock, false);
    ASSERT_TRUE(outcome.has_value());
    EXPECT_TRUE(bench.HasLine(c.head));
    EXPECT_EQ(bench.CountStarting("Fast DIO: PASS"), 0);
    EXPECT_EQ(bench.Lines().front(), "Overall: PASS");
    EXPECT_EQ(outcome->verdict, RunVerdict::Pass);
    EXPECT_THAT(outcome->stages,
                ::testing::Contains(StageOutcome{"Fast DIO", StageVerdict::NotRun}));
    EXPECT_TRUE(outcome->fastDio.empty());
  }
}

// A board gone during Fast DIO ends the stage as its disconnection, at once: the partner's thread
// is not left to the watchdog, and the board that went is the one blamed.
TEST(TestSequence, ABoardGoneDuringFastDioEndsAsItsDisconnection) {
  // Stream open/close makes 4 calls and a test's preparation 10 more.
  const struct {
    const char* name;
    DeviceIndex gone;
    std::uint64_t afterCalls;
    const char* test;
  } cases[] = {
      {"ReferenceWhileTheTestIsPrepared", kRef, 6, "Test 0"},
      {"ReferenceReading", kRef, 14, "Test 0"},
      {"ReferenceWriting", kRef, 14, "Test 2"},
      {"UutWriting", kUut, 14, "Test 0"},
      {"UutReading", kUut, 14, "Test 2"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    BenchStation bench(
        IdealBench(sim::kUnderTestProductId, {sim::UnplugFault(c.gone, c.afterCalls)}));
    bench.console.runList = {c.test, "Test 1"};
    // Time runs on only once the gone board's thread has ended (its own close after the one of
    // stream open/close): a partner left waiting would then reach the watchdog, in virtual time.
    const std::string goneClose = "DIO_StreamClose(" + std::to_string(c.gone) + ")";
    bench.clock.onSleep = [&] {
      if (bench.library->CountCalls(goneClose) >= 2) bench.clock.Advance(std::chrono::seconds(1));
    };
    const std::optional<RunOutcome> outcome =
        TestButtonClick(bench.station, bench.console, bench.clock, false);
    bench.ReturnToEventLoop();
    ASSERT_TRUE(outcome.has_value());
    const bool reference = c.gone == kRef;
    EXPECT_TRUE(bench.HasLine("DISCONNECTION:"));
    EXPECT_TRUE(bench.HasLine(reference ? "Reference board disconnected."
                                        : "Board under test disconnected."));
    EXPECT_FALSE(bench.HasLine(reference ? "Board under test disconnected."
                                         : "Reference board disconnected."));
    EXPECT_TRUE(bench.HasLine("Aborting test."));
    EXPECT_TRUE(bench.HasLine("Fast DIO: FAIL"));
    for (const std::string& line : bench.Lines()) {
      EXPECT_EQ(line.find("locked up"), std::string::npos) << line;
      EXPECT_EQ(line.find("If this doesn't lock up"), std::string::npos) << line;
    }
    EXPECT_EQ(outcome->ending, RunEnding::Disconnection);
    EXPECT_EQ(outcome->refDisconnected, reference);
    EXPECT_EQ(outcome->uutDisconnected, !reference);
    EXPECT_EQ(outcome->lockUp.threads, LockedThreads::None);
    ASSERT_FALSE(outcome->stages.empty());
    EXPECT_EQ(outcome->stages.back().name, std::string("Fast DIO test ") + c.test[5]);
    EXPECT_EQ(outcome->stages.back().verdict, StageVerdict::Fail);
    EXPECT_EQ(bench.CountStarting("Test 1 =>"), 0) << "the run ends with the disconnection";
  }
}

struct MissingBoardCase {
  const char* name;
  std::vector<sim::BoardSpec> boards;
  std::string line;
};

// Names the case in test listings instead of dumping its bytes.
void PrintTo(const MissingBoardCase& value, std::ostream* os) {
  *os << value.name;
}

class MissingBoardTest : public ::testing::TestWithParam<MissingBoardCase> {};

TEST_P(MissingBoardTest, SaysWhichIsMissingAndRunsNothing) {
  sim::BenchConfig config = IdealBench();
  config.boards = GetParam().boards;
  BenchStation bench(config);
  bench.result.AppendLines({"the plan"});
  bench.Click();
  EXPECT_EQ(bench.Lines(), Lines{GetParam().line});
  EXPECT_TRUE(bench.console.banners.empty());  // already idle
  EXPECT_TRUE(bench.console.checkTimeEnabled);
  EXPECT_TRUE(bench.library->Calls().empty() ||
              bench.library->Calls().back().rfind("TERVEX_CloseDevice", 0) == 0);
}

INSTANTIATE_TEST_SUITE_P(Cases, MissingBoardTest,
                         ::testing::Values(MissingBoardCase{"NoReference",
                                                            {{1, 0x6A40, {}}},
                                                            "No reference board found."},
                                           MissingBoardCase{"NoUut",
                                                            {{0, 0x6A43, {0x01, 0xD0, 0x01, 0x61}}},
                                                            "No board under test found."}),
                         [](const auto& info) { return std::string(info.param.name); });

// Slow DIO with a faulty bench: the lines of pass 1, and the lines that arrive after the click.
struct SlowDioCase {
  const char* name;
  sim::Fault fault;
  Lines pass1;       // from its head line up to the next pass's head line
  Lines afterClick;  // queued lines, below the run's last line
};

// Names the case in test listings instead of dumping its bytes.
void PrintTo(const SlowDioCase& value, std::ostream* os) {
  *os << value.name;
}

using sim::InputStuckFault;
using sim::LinesCrossedFault;

class SlowDioTest : public ::testing::TestWithParam<SlowDioCase> {};

TEST_P(SlowDioTest, ReportsTheFirstMismatchAndTheBitsThatLookStuck) {
  BenchStation bench(IdealBench(sim::kUnderTestProductId, {GetParam().fault}));
  bench.console.checkSlowDio = true;
  bench.console.runList = kAllTests;
  bench.Click();
  const Lines lines = bench.Lines();
  const auto head = std::find(lines.begin(), lines.end(), GetParam().pass1.front());
  ASSERT_NE(head, lines.end());
  const auto next = std::find_if(head, lines.end(), [](const std::string& line) {
    return line.rfind("Write D, Read ABC: ", 0) == 0;
  });
  EXPECT_EQ(Lines(head, next), GetParam().pass1);
  EXPECT_TRUE(bench.HasLine("Skipping fast DIO because of previous failures."));
  EXPECT_EQ(bench.CountStarting("Fast DIO"), 0);
  EXPECT_EQ(lines.front(), "Overall: FAIL");
  EXPECT_EQ(lines.back(), "");

  bench.ReturnToEventLoop();
  const Lines after = bench.Lines();
  EXPECT_EQ(Lines(after.begin() + static_cast<long>(lines.size()), after.end()),
            GetParam().afterClick);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, SlowDioTest,
    ::testing::Values(
        SlowDioCase{"InputStuckHigh",
                    InputStuckFault(kRef, 0x20, 1),
                    {"Write ABC, Read D: FAIL", "Mismatch: 00000020 XOR 00000000 = 00000020",
                     "More mismatches...", "Bits that may be stuck high: 00000020"},
                    {}},
        SlowDioCase{"LinesCrossedBothWays",
                    LinesCrossedFault(8, 9),
                    {"Write ABC, Read D: FAIL", "Mismatch: 01010201 XOR 01010101 = 00000300",
                     "More mismatches..."},
                    {"Bits with more complex errors: 0300", "Bits with more complex errors: 0300"}},
        SlowDioCase{"Bit31BothWays",
                    LinesCrossedFault(30, 31),
                    {"Write ABC, Read D: FAIL", "Mismatch: 80404040 XOR 40404040 = C0000000",
                     "More mismatches..."},
                    {"Bits with more complex errors: C0000000",
                     "Bits with more complex errors: C0000000"}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(TestSequence, UnplugDuringSlowDioEndsTheRun) {
  // Stream check: 2 opens and 2 closes; pass 1: 2 configurations, then 4 calls per pattern.
  const sim::Fault unplug = sim::UnplugFault(kUut, 4 + 2 + 4 * 10);
  BenchStation bench(IdealBench(sim::kUnderTestProductId, {unplug}));
  bench.console.checkSlowDio = true;
  bench.console.runList = kAllTests;
  bench.Click();
  EXPECT_EQ(bench.Lines(),
            (Lines{"Overall: FAIL", "", "", "Slow DIO:", "Write ABC, Read D: FAIL",
                   "Error 1617 while writing DIO on board under test.",
                   "Disconnected during writing DIO on board under test.",
                   "Error 1617 while reading DIO on board under test.",
                   "Disconnected during reading DIO on board under test.",
                   // The word of the failed read is compared all the same.
                   "Mismatch: 00FFFFFF XOR 0A000000 = 0AFFFFFF", "",
                   "DISCONNECTION:", "Board under test disconnected.", "Aborting test.", "", ""}));
  EXPECT_EQ(bench.console.banners.back(), kFail);
}

TEST(TestSequence, FailingBasicConfigEndsTheRun) {
  BenchStation bench(
      IdealBench(sim::kUnderTestProductId, {sim::CallErrorFault(kRef, "DIO_ConfigureEx", 5)}));
  bench.console.checkDioConfig = true;
  bench.Click();
  EXPECT_EQ(bench.Lines(),
            (Lines{"Overall: FAIL", "", "Basic Config: FAIL",
                   "Error 5 while configuring DIO (OutMask=8, TriMask=FF) on REFERENCE board.",
                   "This isn't going to work.", "", ""}));
}

struct CloseFailCase {
  const char* name;
  DeviceIndex board;
  bool basicConfig;
  Lines lines;
};

// Names the case in test listings instead of dumping its bytes.
void PrintTo(const CloseFailCase& value, std::ostream* os) {
  *os << value.name;
}

class StreamCloseTest : public ::testing::TestWithParam<CloseFailCase> {};

TEST_P(StreamCloseTest, FailingCloseEndsTheRun) {
  BenchStation bench(IdealBench(sim::kUnderTestProductId,
                                {sim::CallErrorFault(GetParam().board, "DIO_StreamClose", 31)}));
  bench.console.checkDioConfig = GetParam().basicConfig;
  bench.console.runList = kAllTests;
  bench.Click();
  EXPECT_EQ(bench.Lines(), GetParam().lines);
  EXPECT_EQ(bench.console.banners.back(), kFail);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, StreamCloseTest,
    ::testing::Values(CloseFailCase{"ReferenceWithBasicConfig",
                                    kRef,
                                    true,
                                    {"Overall: FAIL", "", "Basic Config: FAIL",
                                     "Error 31 closing stream on REFERENCE board.",
                                     "This isn't going to work.", "", ""}},
                      CloseFailCase{
                          "UutWithoutBasicConfig",
                          kUut,
                          false,
                          {"Overall: FAIL", "", "Error 31 closing stream on board under test.",
                           "This isn't going to work.", "", ""}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(TestSequence, FailingFinalConfigurationFailsOverallOnly) {
  // Basic Config makes the reference board's first configuration; the final one is its second.
  BenchStation bench(
      IdealBench(sim::kUnderTestProductId, {sim::CallErrorFault(kRef, "DIO_ConfigureEx", 5, 2)}));
  bench.console.checkDioConfig = true;
  bench.Click();
  EXPECT_EQ(
      bench.Lines(),
      (Lines{"Overall: FAIL", "", "Basic Config: ", "", "", "Fast DIO: no test listed", "",
             "Error 5 while configuring DIO (OutMask=8, TriMask=FF) on REFERENCE board.", ""}));
  EXPECT_EQ(bench.console.banners.back(), kFail);
}

struct DirectionCase {
  std::uint32_t productId;
  std::vector<int> run;
};

// Names the case in test listings instead of dumping its bytes.
void PrintTo(const DirectionCase& value, std::ostream* os) {
  *os << "product ID " << std::hex << value.productId;
}

class OneWayUutTest : public ::testing::TestWithParam<DirectionCase> {};

TEST_P(OneWayUutTest, SkipsTheTestsItCannotTakePartIn) {
  BenchStation bench(IdealBench(GetParam().productId));
  bench.console.runList = kAllTests;
  bench.Click();
  std::vector<int> ran;
  for (const auto& line : bench.Lines()) {
    if (line.rfind("Test ", 0) == 0) ran.push_back(line[5] - '0');
  }
  EXPECT_EQ(ran, GetParam().run);
  EXPECT_TRUE(bench.HasLine("Fast DIO: PASS"));
  // Every test, skipped or not, leaves its header in the detail pane.
  const Lines details = bench.Details();
  EXPECT_EQ(std::count_if(details.begin(), details.end(),
                          [](const std::string& line) { return line.rfind("--------", 0) == 0; }),
            4);
}

INSTANTIATE_TEST_SUITE_P(Cases, OneWayUutTest,
                         ::testing::Values(DirectionCase{0x6A41, {2, 3}},
                                           DirectionCase{0x6A42, {0, 1}}));

TEST(TestSequence, SecondClickDuringARunStartsNothing) {
  BenchStation bench(IdealBench());
  bench.console.runList = {"Test 0"};
  int clicks = 0;
  bench.console.onProcessMessages = [&] {
    if (clicks++ < 3) bench.Click();
  };
  bench.Click();
  EXPECT_EQ(bench.CountStarting("Overall: "), 1);
  EXPECT_EQ(bench.Lines().front(), "Overall: PASS");
  EXPECT_EQ(bench.console.banners, (std::vector<StatusCode>{kTesting, kPass}));
  EXPECT_EQ(bench.CountStarting("Test 0 => "), 1);
}

TEST(TestSequence, SliderMoveDuringARunNeverMarksTheNewLines) {
  BenchStation bench(IdealBench());
  bench.console.testNumber = 0;
  bool moved = false;
  bench.console.onProcessMessages = [&] {
    if (moved || bench.CountStarting("Test 0 => ") == 0) return;
    moved = true;
    // What the slider's handler does: clear the pane and give the plan the new clock.
    bench.station.log.ClearResult();
    bench.station.PlanAnnounced = false;
    bench.console.slider = 5;
    for (auto& row : bench.station.plan) ApplySliderClock(row, 5);
  };
  bench.Click(true);
  ASSERT_TRUE(moved);
  const Lines lines = bench.Lines();
  ASSERT_FALSE(lines.empty());
  for (const auto& line : lines) {
    EXPECT_FALSE(line.ends_with("PASS") || line.ends_with("FAIL")) << line;
  }
  EXPECT_EQ(bench.console.banners.back(), kPass);
}

}  // namespace
}  // namespace station::testing
