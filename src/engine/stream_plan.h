// The four stream tests: who writes, who reads, and who supplies the clock at what frequency.
#pragma once

#include <array>
#include <cstdint>
#include <string>

#include "device/roles.h"
#include "log/log.h"

namespace station {

inline constexpr std::uint32_t StreamWords = 32768;

struct TestPlanEntry {
  DeviceIndex Reader = 0;
  std::uint32_t ReaderClockMHz = 0;  // 0: the reading board makes no clock
  DeviceIndex Writer = 0;
  std::uint32_t WriterClockMHz = 0;  // 0: the writing board makes no clock
};

// Bit 1 of the test number: the reference board writes; bit 0: the writer supplies the clock.
using TestPlan = std::array<TestPlanEntry, 4>;

TestPlan InitialTestPlan();

void AssignPlanBoards(TestPlan& plan, const Roles& roles);
void ApplySliderClock(TestPlanEntry& row, std::uint32_t mhz);
std::string ClockSourceText(std::uint32_t mhz);
std::string DescribePlanEntry(const TestPlan& plan, int testNumber);
bool IsPlanEntryRunnable(const TestPlanEntry& row, const Roles& roles);

// Writes the plan into the result pane once; PlanAnnounced keeps it from repeating.
void AnnouncePlan(TestPlan& plan, bool& PlanAnnounced, const Roles& roles, Log& log);

}  // namespace station
