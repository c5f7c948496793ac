/*
 * Keeps the four-test stream plan: who writes, who reads and which side has a clock source.
 * Direction follows from the test number alone, while AssignPlanBoards fills in the board indexes
 * from the roles. That must come before IsPlanEntryRunnable, which tells the direction by
 * comparing the row's writer with the reference board. AnnouncePlan assigns the boards as well as
 * logging, but only while PlanAnnounced is false.
 */
#include "engine/stream_plan.h"

namespace station {

namespace {

bool ReferenceWrites(int testNumber) {
  // Bit 1 decides: tests 0 and 1 give false, 2 and 3 give true.
  return (testNumber & 2) != 0;
}

}  // namespace

TestPlan InitialTestPlan() {
  return TestPlan{{
      {0, 1, 0, 0},
      {0, 0, 0, 1},
      {0, 1, 0, 0},
      {0, 0, 0, 1},
  }};
}

void AssignPlanBoards(TestPlan& plan, const Roles& roles) {
  const DeviceIndex ref = roles.RefBoard.load();
  const DeviceIndex uut = roles.UutBoard.load();
  for (int n = 0; n < 4; ++n) {
    auto& row = plan[static_cast<std::size_t>(n)];
    row.Reader = ReferenceWrites(n) ? uut : ref;
    row.Writer = ReferenceWrites(n) ? ref : uut;
  }
}

void ApplySliderClock(TestPlanEntry& row, std::uint32_t mhz) {
  // Zero means this side has no clock source, so the slider must not give it one.
  if (row.ReaderClockMHz != 0) row.ReaderClockMHz = mhz;
  if (row.WriterClockMHz != 0) row.WriterClockMHz = mhz;
}

std::string ClockSourceText(std::uint32_t mhz) {
  if (mhz == 0) return {};
  return " (" + std::to_string(mhz) + "MHz clock source)";
}

std::string DescribePlanEntry(const TestPlan& plan, int testNumber) {
  const auto& row = plan[static_cast<std::size_t>(testNumber)];
  const bool refWrites = ReferenceWrites(testNumber);
  return "Test " + std::to_string(testNumber) +
         (refWrites ? " => Reference board" : " => Test board") +
         ClockSourceText(row.WriterClockMHz) +
         (refWrites ? " writing to test board" : " writing to reference board") +
         ClockSourceText(row.ReaderClockMHz) + ".";
}

bool IsPlanEntryRunnable(const TestPlanEntry& row, const Roles& roles) {
  // The board under test needs the opposite ability: reading when the reference writes, writing
  // otherwise.
  if (row.Writer == roles.RefBoard.load()) return roles.UutCanRead.load();
  return roles.UutCanWrite.load();
}

void AnnouncePlan(TestPlan& plan, bool& PlanAnnounced, const Roles& roles, Log& log) {
  if (PlanAnnounced) return;
  PlanAnnounced = true;
  for (int n = 0; n < 4; ++n) {
    AssignPlanBoards(plan, roles);
    log.LogLine(DescribePlanEntry(plan, n));
  }
  log.LogLine("Streaming Size: " + std::to_string(StreamWords) + " words");
}

}  // namespace station
