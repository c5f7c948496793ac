// The FIFO check's figures in the run's outcome, after a run whose one stage is Slow DIO.
#include <gtest/gtest.h>

#include "bench_station.h"
#include "engine/run_outcome_notes.h"
#include "sim/fault_builders.h"

namespace station::testing {
namespace {

// Each row pairs the faults put on the bench with two separate expectations: the figures kept in
// the outcome's FIFO record, and the verdict of the stage entry.
struct FifoOutcomeCase {
  const char* name;
  std::vector<sim::Fault> faults;
  FifoCheckResult fifo;
  StageVerdict verdict;
};

void PrintTo(const FifoOutcomeCase& value, std::ostream* os) {
  *os << value.name;
}

class FifoOutcomeTest : public ::testing::TestWithParam<FifoOutcomeCase> {};

TEST_P(FifoOutcomeTest, KeepsTheFiguresAndWarnsWithoutFailingTheRun) {
  // The row's faults go onto an otherwise ideal bench, so an empty fault list gives the plain
  // matching case.
  BenchStation bench(IdealBench(0x6A43, GetParam().faults), std::chrono::milliseconds(50),
                     std::chrono::milliseconds(2));
  // Slow DIO has to be ticked as well, since the FIFO check on its own starts no run and the
  // outcome would be empty.
  bench.console.checkSlowDio = true;
  bench.console.checkFifoSize = true;
  std::optional<RunOutcome> outcome =
      TestButtonClick(bench.station, bench.console, bench.clock, false);
  ASSERT_TRUE(outcome);
  // The run must pass in every row, including those whose FIFO stage ends as a warning.
  EXPECT_EQ(outcome->verdict, RunVerdict::Pass);
  ASSERT_TRUE(outcome->fifo);
  EXPECT_EQ(outcome->fifo->measuredBytes, GetParam().fifo.measuredBytes);
  EXPECT_EQ(outcome->fifo->expectedBytes, GetParam().fifo.expectedBytes);
  EXPECT_EQ(outcome->fifo->verdict, GetParam().fifo.verdict);
  // Calling back() on an empty vector is undefined, so this assertion has to stop the test first.
  // Reading the last entry also pins the FIFO check's place after the Slow DIO passes.
  ASSERT_FALSE(outcome->stages.empty());
  EXPECT_EQ(outcome->stages.back().name, "FIFO check");
  EXPECT_EQ(outcome->stages.back().verdict, GetParam().verdict);
}

// In the second row 8704 measured against 8192 expected is 512 bytes over, which gives Mismatch in
// the record and Warning in the stage list.
INSTANTIATE_TEST_SUITE_P(Cases, FifoOutcomeTest,
                         ::testing::Values(
                             FifoOutcomeCase{
                                 "Match", {}, {FifoVerdict::Match, 8192, 8192}, StageVerdict::Pass},
                             FifoOutcomeCase{"FortyFrames",
                                             {sim::FifoBytesFault(kUut, 8704)},
                                             {FifoVerdict::Mismatch, 8704, 8192},
                                             StageVerdict::Warning},
                             // The writer's first frame fails: no size is claimed either way.
                             FifoOutcomeCase{"WriterFailsAtOnce",
                                             {sim::CallErrorFault(kUut, "DIO_StreamFrame", 1617)},
                                             {FifoVerdict::NotMeasured, 0, 0},
                                             StageVerdict::Warning}),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace station::testing
