/*
 * Checks the four-entry stream plan from its starting values to its announcement in the result
 * pane. Each test starts with a fresh initial plan, roles that place two boards, and a log over
 * two memory panes. The entry number is read as two bits: bit 0 picks the side that supplies the
 * clock, bit 1 the board that writes. Whether an entry can run depends on the boards assigned to
 * it and on what the board under test can do.
 */
#include "engine/stream_plan.h"

#include <gtest/gtest.h>

#include "log/memory_pane.h"

namespace station {
namespace {

class TestPlanTest : public ::testing::Test {
 protected:
  // The two board numbers differ, so a swapped writer and reader shows up in the comparisons.
  TestPlanTest() {
    roles.RefBoard = 2;
    roles.UutBoard = 5;
    roles.UutCanRead = true;
    roles.UutCanWrite = true;
  }
  Roles roles;
  TestPlan plan = InitialTestPlan();
  MemoryPane result;
  MemoryPane detail;
  // Declared after both panes, because members are built in order and the log is constructed from
  // them.
  Log log{result, detail};
};

TEST_F(TestPlanTest, DescriptionsAtTheSlidersStart) {
  const char* expected[] = {
      "Test 0 => Test board writing to reference board (1MHz clock source).",
      "Test 1 => Test board (1MHz clock source) writing to reference board.",
      "Test 2 => Reference board writing to test board (1MHz clock source).",
      "Test 3 => Reference board (1MHz clock source) writing to test board.",
  };
  for (int n = 0; n < 4; ++n) EXPECT_EQ(DescribePlanEntry(plan, n), expected[n]);
  EXPECT_EQ(ClockSourceText(0), "");
  EXPECT_EQ(ClockSourceText(40), " (40MHz clock source)");
}

TEST_F(TestPlanTest, SliderChangesOnlyTheClockThatIsThere) {
  // One plan takes the three values in turn, so a side at 0 has to stay 0 after each change. In
  // test 1 the writer goes 40, 7, 1 while the reader stays at 0.
  for (std::uint32_t mhz : {40u, 7u, 1u}) {
    for (auto& row : plan) ApplySliderClock(row, mhz);
    for (int n = 0; n < 4; ++n) {
      const auto& row = plan[static_cast<std::size_t>(n)];
      // Bit 0 of the test number: the writer supplies the clock.
      EXPECT_EQ(row.WriterClockMHz, (n & 1) ? mhz : 0u) << n;
      EXPECT_EQ(row.ReaderClockMHz, (n & 1) ? 0u : mhz) << n;
    }
  }
}

TEST_F(TestPlanTest, BoardsFollowTheDirectionBit) {
  AssignPlanBoards(plan, roles);
  for (int n = 0; n < 4; ++n) {
    const auto& row = plan[static_cast<std::size_t>(n)];
    // Bit 1 is set for tests 2 and 3, where board 2 writes and board 5 reads; tests 0 and 1 are
    // the reverse.
    const bool refWrites = (n & 2) != 0;
    EXPECT_EQ(row.Writer, refWrites ? 2u : 5u) << n;
    EXPECT_EQ(row.Reader, refWrites ? 5u : 2u) << n;
  }
}

TEST_F(TestPlanTest, SkipRuleByProductId) {
  struct Case {
    bool canRead;
    bool canWrite;
    std::array<bool, 4> runs;
  };
  const Case cases[] = {
      {true, true, {true, true, true, true}},     // 0x6A40, 0x6A43
      {true, false, {false, false, true, true}},  // 0x6A41 cannot write
      {false, true, {true, true, false, false}},  // 0x6A42 cannot read
  };
  // Assigned once, before the loop: the rule reads the abilities from the roles on each call, so
  // changing them needs no new assignment.
  AssignPlanBoards(plan, roles);
  for (const auto& c : cases) {
    roles.UutCanRead = c.canRead;
    roles.UutCanWrite = c.canWrite;
    for (int n = 0; n < 4; ++n) {
      EXPECT_EQ(IsPlanEntryRunnable(plan[static_cast<std::size_t>(n)], roles), c.runs[n])
          << "test " << n << " read " << c.canRead << " write " << c.canWrite;
    }
  }
}

TEST_F(TestPlanTest, AnnouncedOnceUntilTheFlagIsCleared) {
  bool announced = false;
  AnnouncePlan(plan, announced, roles, log);
  AnnouncePlan(plan, announced, roles, log);
  // The first call sets the flag, so the second adds nothing, and the size line at index 4 is the
  // last of five.
  ASSERT_EQ(result.LineCount(), 5);
  EXPECT_TRUE(announced);
  EXPECT_EQ(result.Line(4), "Streaming Size: 32768 words");
  EXPECT_EQ(plan[0].Reader, 2u);  // the announcement fills in the boards
  // Clearing the flag does not clear the pane: the whole block is appended again, 5 + 5 = 10
  // lines.
  announced = false;
  AnnouncePlan(plan, announced, roles, log);
  EXPECT_EQ(result.LineCount(), 10);
}

}  // namespace
}  // namespace station
