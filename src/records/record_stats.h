// What the records say about yield, stages and lines: the figures of the records tool's stats.
#pragma once

#include <array>
#include <cstdint>
#include <ostream>
#include <string>
#include <vector>

#include "records/run_record.h"

namespace station::records {

struct YieldFigures {
  std::int64_t runs = 0;
  std::int64_t passes = 0;
  std::int64_t fails = 0;
};

// Percent with one decimal ("87.5%"); "-" without runs.
std::string YieldText(const YieldFigures& figures);

YieldFigures Totals(const std::vector<RunRecord>& records);

struct DayFigures {
  std::string day;  // UTC, YYYY-MM-DD
  YieldFigures figures;
};
std::vector<DayFigures> ByDay(const std::vector<RunRecord>& records);

struct StageFigures {
  std::string stage;
  std::int64_t ran = 0;
  std::int64_t fails = 0;
  std::int64_t warnings = 0;
};
// In the order the stages first ran.
std::vector<StageFigures> ByStage(const std::vector<RunRecord>& records);

// For one line of the cable: in how many runs a Slow DIO pass found it stuck high, stuck low or
// with complex errors, and in how many Fast DIO tests it was in a mismatch mask (lines 0..15).
struct LineFigures {
  std::int64_t stuckHigh = 0;
  std::int64_t stuckLow = 0;
  std::int64_t complex = 0;
  std::int64_t fastDio = 0;
};
std::array<LineFigures, 32> ByLine(const std::vector<RunRecord>& records);

enum class StatsGrouping { Totals, Day, Stage, Line };
void PrintStats(const std::vector<RunRecord>& records, StatsGrouping grouping, std::ostream& out);

}  // namespace station::records
