// The Slow DIO pattern table and the comparison of one word, on their own; lines held on the
// cable, on the bench.
#include <gtest/gtest.h>

#include <algorithm>

#include "bench_station.h"
#include "device/device_library.h"
#include "engine/slow_dio.h"
#include "log/memory_pane.h"

namespace station::testing {
namespace {

// Checks the slow DIO pattern table, the comparison of single words and whole runs on a simulated
// bench. The word tests call the compare functions directly and read the result through a memory
// pane and the context, where masks, mismatch count and failed flag collect. The bench tests build
// line faults into the cable, run the button sequence and check the log text as well as the
// returned outcome. Both levels tell a difference between the boards, which is a mismatch, from a
// line on which both boards contradict the written word, which is held.
TEST(SlowDio, PatternTable) {
  // Indexes 0 to 255 repeat the index in all four bytes, so 165 (0xA5) gives A5A5A5A5. From 256
  // ones fill up from bit 0: 272 is 256 + 16 and has 16 low ones. From 288, all ones, zeros fill
  // up the same way: 303 has 15 low zeros, FFFF8000.
  const std::vector<std::pair<int, std::uint32_t>> table = {
      {0, 0x00000000},   {1, 0x01010101},   {165, 0xA5A5A5A5}, {255, 0xFFFFFFFF}, {256, 0x00000000},
      {257, 0x00000001}, {258, 0x00000003}, {272, 0x0000FFFF}, {287, 0x7FFFFFFF}, {288, 0xFFFFFFFF},
      {289, 0xFFFFFFFE}, {303, 0xFFFF8000}, {319, 0x80000000}};
  for (const auto& [i, value] : table) EXPECT_EQ(SlowDioPattern(i), value) << i;
}

class CompareWordTest : public ::testing::Test {
 protected:
  // The panes stand before the station because members are built in declaration order and the
  // station's constructor takes both.
  MemoryPane result;
  MemoryPane detail;
  Station station{std::make_shared<NoBoardsLibrary>(), result, detail};
  SequenceContext context;
};

TEST_F(CompareWordTest, OneMismatchIsWrittenInFullAndAlone) {
  CompareWord(0x12345678, 0x12345678, context, station.log);
  // Bit 5 is set in the first word and clear in the second, so it counts as stuck high; the equal
  // pair before it leaves no line and no count.
  CompareWord(0x00000020, 0x00000000, context, station.log);
  ReportStuckBits(context, station.log);
  EXPECT_EQ(result.Lines(), (std::vector<std::string>{"Mismatch: 00000020 XOR 00000000 = 00000020",
                                                      "Bits that may be stuck high: 00000020"}));
  EXPECT_TRUE(context.stageFailed);
  EXPECT_EQ(context.slowDio.mismatchCount, 1);
  // Reporting clears the collected mask, while the mismatch count outlives the report.
  EXPECT_EQ(context.slowDio.stuckHigh, 0u);
}

TEST_F(CompareWordTest, BothWaysGoesThroughTheQueueAfterTheDirectLines) {
  CompareWord(0x00000100, 0x00000000, context, station.log);  // bit 8 high
  CompareWord(0x00000000, 0x00000300, context, station.log);  // bits 8 and 9 low
  CompareWord(0x00000000, 0x00000001, context, station.log);  // third: counted only
  ReportStuckBits(context, station.log);
  station.log.LogLine("next");
  station.log.FlushPendingLog();
  // The second mismatch prints only "More mismatches..." and the third nothing, yet its bit 0
  // still reaches the mask. Low bits are 00000300 | 00000001 = 00000301; bit 8 was also seen high,
  // so it moves to the complex errors and 00000201 remains. The complex line is queued, which is
  // why "next", logged later, comes out before it.
  EXPECT_EQ(result.Lines(),
            (std::vector<std::string>{"Mismatch: 00000100 XOR 00000000 = 00000100",
                                      "More mismatches...", "Bits that may be stuck low: 00000201",
                                      "next", "Bits with more complex errors: 0100"}));
  EXPECT_EQ(context.slowDio.mismatchCount, 3);
}

// Bit by bit: 0 and 1 written, each board's reading of the line.
TEST_F(CompareWordTest, OnlyALineBothBoardsSawAwayFromTheWordIsHeld) {
  // A bit is held low when written as 1 and read as 0 by both boards, held high the other way
  // round. In HeldBesideAnInput, bit 7 is written 1 and both read 0, giving 00000080; bit 8 is
  // high at the receiver alone and is left out.
  const struct {
    const char* name;
    std::uint32_t written, received, driven;
    HeldLines held;
  } cases[] = {
      {"FollowedTheWord", 0x0000000F, 0x0000000F, 0x0000000F, {}},
      {"BothSawLow", 0x00000003, 0x00000001, 0x00000001, {0x00000002, 0}},
      {"BothSawHigh", 0x00000000, 0x80000000, 0x80000000, {0, 0x80000000}},
      {"DriverInputAlone", 0x00000000, 0x00000000, 0x00000020, {}},
      {"ReceiverInputAlone", 0x00000020, 0x00000000, 0x00000020, {}},
      {"HeldBesideAnInput", 0x000000F0, 0x00000170, 0x00000070, {0x00000080, 0}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // A new context per case keeps one case's held mask and failed flag out of the next.
    SequenceContext fresh;
    CompareWithWritten(c.written, c.received, c.driven, fresh);
    EXPECT_EQ(fresh.slowDio.held, c.held);
    EXPECT_EQ(fresh.stageFailed, c.held != HeldLines{});
    EXPECT_EQ(fresh.slowDio.mismatchCount, 0) << "a held line is no mismatch";
  }
}

struct HeldLineCase {
  // Also becomes the test name suffix, so it must be unique within the suite and made of
  // characters that gtest accepts.
  const char* name;
  std::vector<sim::Fault> faults;
  std::vector<std::string> report;  // each pass's lines after its head
  HeldLines held;
};

// gtest finds this by argument lookup, so it must stay in the namespace of the type; failures then
// show the case name instead of raw bytes.
void PrintTo(const HeldLineCase& value, std::ostream* os) {
  *os << value.name;
}

class HeldLineTest : public ::testing::TestWithParam<HeldLineCase> {};

// Both boards read a line the cable holds alike: no mismatch, only the written word shows it.
TEST_P(HeldLineTest, FailsBothPassesAndNamesTheLine) {
  BenchStation bench(IdealBench(sim::kUnderTestProductId, GetParam().faults));
  bench.console.checkSlowDio = true;
  bench.console.runList = {"Test 0", "Test 1", "Test 2", "Test 3"};
  bench.station.log.StartDetailCopy();
  const std::optional<RunOutcome> outcome =
      TestButtonClick(bench.station, bench.console, bench.clock, false);
  // Stops here on an empty outcome, since the checks below dereference it.
  ASSERT_TRUE(outcome);

  // Both passes expect the same report, because the fault sits on the line and does not depend on
  // which side drives it.
  std::vector<std::string> expected = {"Slow DIO:", "Write ABC, Read D: FAIL"};
  expected.insert(expected.end(), GetParam().report.begin(), GetParam().report.end());
  expected.emplace_back("Write D, Read ABC: FAIL");
  expected.insert(expected.end(), GetParam().report.begin(), GetParam().report.end());
  expected.emplace_back("Skipping fast DIO because of previous failures.");
  const auto lines = bench.Lines();
  const auto slow = std::find(lines.begin(), lines.end(), "Slow DIO:");
  ASSERT_NE(slow, lines.end());
  // The slice is cut to the lines that exist, so a log that ends early fails the comparison
  // instead of reading past the end.
  EXPECT_EQ(
      std::vector<std::string>(
          slow, slow + std::min<long>(lines.end() - slow, static_cast<long>(expected.size()))),
      expected);
  // The overall verdict comes first in the pane, ahead of the slow DIO section.
  EXPECT_EQ(lines.front(), "Overall: FAIL");

  EXPECT_EQ(outcome->verdict, RunVerdict::Fail);
  ASSERT_EQ(outcome->slowDio.size(), 2u);
  for (const SlowDioPassOutcome& pass : outcome->slowDio) {
    EXPECT_EQ(pass.held, GetParam().held) << "pass " << pass.pass;
    // Zero even though the pass failed: the failure comes from the held masks alone.
    EXPECT_EQ(pass.mismatches, 0) << "pass " << pass.pass;
  }
}

using sim::LineStuckFault;

// The masks reach each byte of the word, held low and held high. TwoLinesAtOnce expects the low
// line before the high one; TwoLinesOnePort puts bits 0 and 7 in one mask, 00000081, and expects a
// single report line.
INSTANTIATE_TEST_SUITE_P(
    Cases, HeldLineTest,
    ::testing::Values(
        HeldLineCase{"PortALow",
                     {LineStuckFault(0x00000004, 0)},
                     {"Lines that did not follow the written word, held low: 00000004"},
                     {0x00000004, 0}},
        HeldLineCase{"PortAHigh",
                     {LineStuckFault(0x00000001, 1)},
                     {"Lines that did not follow the written word, held high: 00000001"},
                     {0, 0x00000001}},
        HeldLineCase{"PortBLow",
                     {LineStuckFault(0x00008000, 0)},
                     {"Lines that did not follow the written word, held low: 00008000"},
                     {0x00008000, 0}},
        HeldLineCase{"PortBHigh",
                     {LineStuckFault(0x00000200, 1)},
                     {"Lines that did not follow the written word, held high: 00000200"},
                     {0, 0x00000200}},
        HeldLineCase{"PortCLow",
                     {LineStuckFault(0x00100000, 0)},
                     {"Lines that did not follow the written word, held low: 00100000"},
                     {0x00100000, 0}},
        HeldLineCase{"PortCHigh",
                     {LineStuckFault(0x00100000, 1)},
                     {"Lines that did not follow the written word, held high: 00100000"},
                     {0, 0x00100000}},
        HeldLineCase{"PortDLow",
                     {LineStuckFault(0x10000000, 0)},
                     {"Lines that did not follow the written word, held low: 10000000"},
                     {0x10000000, 0}},
        HeldLineCase{"PortDHigh",
                     {LineStuckFault(0x80000000, 1)},
                     {"Lines that did not follow the written word, held high: 80000000"},
                     {0, 0x80000000}},
        HeldLineCase{"TwoLinesAtOnce",
                     {LineStuckFault(0x00100000, 0), LineStuckFault(0x10000000, 1)},
                     {"Lines that did not follow the written word, held low: 00100000",
                      "Lines that did not follow the written word, held high: 10000000"},
                     {0x00100000, 0x10000000}},
        HeldLineCase{"TwoLinesOnePort",
                     {LineStuckFault(0x00000081, 0)},
                     {"Lines that did not follow the written word, held low: 00000081"},
                     {0x00000081, 0}}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace station::testing
