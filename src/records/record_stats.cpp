/*
 * Adds up run records into yield, day, stage and DIO line figures and prints them as text tables.
 * PrintStats picks one view, has the matching function walk the whole list of records, and writes
 * the rows with padded columns. Nothing is kept between calls, so each view is computed afresh
 * from the records passed in.
 */
#include "records/record_stats.h"

#include <algorithm>
#include <cstdio>

namespace station::records {

namespace {

// Every verdict other than Pass counts as a fail, so passes and fails add up to runs when the
// figures start from zero.
void Count(YieldFigures& figures, const RunRecord& record) {
  ++figures.runs;
  if (record.outcome.verdict == RunVerdict::Pass) {
    ++figures.passes;
  } else {
    ++figures.fails;
  }
}

// Text as wide as its column or wider is not cut but gets one space, so neighbours stay apart
// though the row shifts. The size test also keeps the unsigned subtraction from wrapping around.
std::string Padded(const std::string& text, std::size_t width) {
  return text.size() >= width ? text + " " : text + std::string(width - text.size(), ' ');
}

std::string Padded(std::int64_t value, std::size_t width) {
  return Padded(std::to_string(value), width);
}

}  // namespace

// 7 passes in 8 runs give (14000 + 8) / 16 = 875, printed as 87.5%. Rounding can reach the top:
// 1999 in 2000 gives 1000 tenths, so 100.0% does not prove that there were no fails. Zero runs
// must leave early, before the division.
std::string YieldText(const YieldFigures& figures) {
  if (figures.runs == 0) return "-";
  // Tenths of a percent, rounded half up in integers so that 87.5 never prints as 87.4.
  const std::int64_t tenths = (figures.passes * 2000 + figures.runs) / (2 * figures.runs);
  return std::to_string(tenths / 10) + "." + std::to_string(tenths % 10) + "%";
}

YieldFigures Totals(const std::vector<RunRecord>& records) {
  YieldFigures figures;
  for (const RunRecord& record : records) Count(figures, record);
  return figures;
}

std::vector<DayFigures> ByDay(const std::vector<RunRecord>& records) {
  std::vector<DayFigures> days;
  for (const RunRecord& record : records) {
    // The date part of the ISO time, which makes this a UTC day. Dates in this form sort correctly
    // as plain text below.
    const std::string day = record.identity.started.substr(0, 10);
    auto it = std::find_if(days.begin(), days.end(),
                           [&](const DayFigures& figures) { return figures.day == day; });
    if (it == days.end()) it = days.insert(days.end(), DayFigures{day, {}});
    Count(it->figures, record);
  }
  std::sort(days.begin(), days.end(),
            [](const DayFigures& a, const DayFigures& b) { return a.day < b.day; });
  return days;
}

// Stages come out in the order they are first met, so the order of the records matters. A stage
// whose verdict is neither Fail nor Warning raises only the ran count.
std::vector<StageFigures> ByStage(const std::vector<RunRecord>& records) {
  std::vector<StageFigures> stages;
  for (const RunRecord& record : records) {
    for (const StageOutcome& stage : record.outcome.stages) {
      auto it = std::find_if(stages.begin(), stages.end(), [&](const StageFigures& figures) {
        return figures.stage == stage.name;
      });
      if (it == stages.end()) it = stages.insert(stages.end(), StageFigures{stage.name});
      ++it->ran;
      if (stage.verdict == StageVerdict::Fail) ++it->fails;
      if (stage.verdict == StageVerdict::Warning) ++it->warnings;
    }
  }
  return stages;
}

std::array<LineFigures, 32> ByLine(const std::vector<RunRecord>& records) {
  std::array<LineFigures, 32> lines{};
  for (const RunRecord& record : records) {
    std::uint32_t high = 0;
    std::uint32_t low = 0;
    std::uint32_t complex = 0;
    for (const SlowDioPassOutcome& pass : record.outcome.slowDio) {
      high |= pass.stuckHigh;
      low |= pass.stuckLow;
      complex |= pass.complex;
    }
    for (std::uint32_t bit = 0; bit < 32; ++bit) {
      const std::uint32_t mask = 1u << bit;
      if ((high & mask) != 0) ++lines[bit].stuckHigh;
      if ((low & mask) != 0) ++lines[bit].stuckLow;
      if ((complex & mask) != 0) ++lines[bit].complex;
      for (const FastDioTestOutcome& test : record.outcome.fastDio) {
        if (((test.highMask | test.lowMask) & mask) != 0) ++lines[bit].fastDio;
      }
    }
  }
  return lines;
}

void PrintStats(const std::vector<RunRecord>& records, StatsGrouping grouping, std::ostream& out) {
  switch (grouping) {
    case StatsGrouping::Totals: {
      const YieldFigures figures = Totals(records);
      out << "Runs: " << figures.runs << "\nPasses: " << figures.passes
          << "\nFails: " << figures.fails << "\nYield: " << YieldText(figures) << '\n';
      break;
    }
    case StatsGrouping::Day:
      // The header and row widths must stay equal or the columns drift apart; the last column is
      // left unpadded.
      out << Padded("Day", 12) << Padded("Runs", 8) << Padded("Passes", 8) << Padded("Fails", 8)
          << "Yield\n";
      for (const DayFigures& day : ByDay(records)) {
        out << Padded(day.day, 12) << Padded(day.figures.runs, 8) << Padded(day.figures.passes, 8)
            << Padded(day.figures.fails, 8) << YieldText(day.figures) << '\n';
      }
      break;
    case StatsGrouping::Stage:
      out << Padded("Stage", 20) << Padded("Ran", 8) << Padded("Fails", 8) << "Warnings\n";
      for (const StageFigures& stage : ByStage(records)) {
        out << Padded(stage.stage, 20) << Padded(stage.ran, 8) << Padded(stage.fails, 8)
            << stage.warnings << '\n';
      }
      break;
    case StatsGrouping::Line: {
      out << Padded("Line", 6) << Padded("Stuck high", 12) << Padded("Stuck low", 12)
          << Padded("Complex", 12) << "Fast DIO\n";
      const auto lines = ByLine(records);
      for (std::size_t bit = 0; bit < lines.size(); ++bit) {
        out << Padded(static_cast<std::int64_t>(bit), 6) << Padded(lines[bit].stuckHigh, 12)
            << Padded(lines[bit].stuckLow, 12) << Padded(lines[bit].complex, 12)
            << lines[bit].fastDio << '\n';
      }
      break;
    }
  }
}

}  // namespace station::records
