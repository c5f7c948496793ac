/*
 * Prints the figures a store computes as text tables with padded columns. PrintStats chooses the
 * query for the grouping, and each result is checked for a value before its own table is written;
 * a missing value goes back to the caller through Failed. The totals and the day, host, product
 * and station views continue with board figures from a second query, and then the boards that
 * never passed from a third. The stage, line and failure views are one table each. The same filter
 * goes to every query, so the parts of one view cover the same selection.
 */
#include "records/tool/record_stats.h"

#include <algorithm>

#include "records/figure_text.h"

namespace station::records {

namespace {

// Text as long as the column or longer still gets one space, so it cannot run into the next
// column: "Day" at width 12 gets nine spaces, a 12-character name gets one. The width is counted
// in bytes.
std::string Padded(const std::string& text, std::size_t width) {
  return text.size() >= width ? text + " " : text + std::string(width - text.size(), ' ');
}

std::string Padded(std::int64_t value, std::size_t width) {
  return Padded(std::to_string(value), width);
}

// Carries the problem and error of a query over to the bool result the printing functions return.
// Call it only when the result has no value.
template <typename T>
StoreResult<bool> Failed(const StoreResult<T>& result) {
  return StoreResult<bool>::Failure(result.problem, result.error);
}

// Only the first column's width varies, so the caller must fit it to the longest group name. The
// yield comes last and needs no padding.
void PrintGroups(const std::vector<GroupFigures>& groups, const std::string& heading,
                 std::size_t width, std::ostream& out) {
  out << Padded(heading, width) << Padded("Runs", 8) << Padded("Passes", 8) << Padded("Fails", 8)
      << "Yield\n";
  for (const GroupFigures& group : groups) {
    out << Padded(group.group, width) << Padded(group.figures.runs, 8)
        << Padded(group.figures.passes, 8) << Padded(group.figures.fails, 8)
        << YieldText(group.figures) << '\n';
  }
}

// Puts boards in the place of runs so that YieldText can be used on them: 3 boards with 2 passed
// at first gives 3, 2 and 1 failed.
YieldFigures FirstPass(const BoardFigures& boards) {
  return YieldFigures{boards.boards, boards.firstPassed, boards.boards - boards.firstPassed};
}

// Divides by the same number of boards as the first-pass yield, so the two can be compared
// directly.
YieldFigures Final(const BoardFigures& boards) {
  return YieldFigures{boards.boards, boards.finallyPassed, boards.boards - boards.finallyPassed};
}

// "2 of 3 boards" after a board yield.
std::string OfBoards(std::int64_t passed, std::int64_t boards) {
  std::string text = " (" + std::to_string(passed);
  text += " of ";
  text += std::to_string(boards);
  // The noun follows the total, not the passed count: "0 of 1 board", "1 of 2 boards".
  text += boards == 1 ? " board)" : " boards)";
  return text;
}

// The boards that failed every run, one a line.
StoreResult<bool> PrintNeverPassed(RecordStore& store, const RecordFilter& filter,
                                   std::ostream& out) {
  const auto never = store.NeverPassed(filter);
  if (!never.value) return Failed(never);
  // An empty list prints nothing and still counts as success.
  for (const BoardHistory& board : *never.value) {
    out << "Never passed: " << board.serial << " (" << board.runs
        << (board.runs == 1 ? " run" : " runs") << ", latest " << board.latestStarted << ")\n";
  }
  return StoreResult<bool>::Success(true);
}

// After the run yield: the boards' figures, when there are production runs.
StoreResult<bool> PrintBoardTotals(RecordStore& store, const RecordFilter& filter,
                                   std::ostream& out) {
  const auto boards = store.Boards(filter);
  if (!boards.value) return Failed(boards);
  const BoardFigures& figures = *boards.value;
  // With no boards the yield lines are left out and the store is not asked for the boards that
  // never passed.
  if (figures.boards == 0) return StoreResult<bool>::Success(true);
  out << "First-pass yield: " << YieldText(FirstPass(figures))
      << OfBoards(figures.firstPassed, figures.boards) << '\n'
      << "Final yield: " << YieldText(Final(figures))
      << OfBoards(figures.finallyPassed, figures.boards) << '\n'
      << "Retests: " << figures.retests << '\n';
  return PrintNeverPassed(store, filter, out);
}

// After the runs per group: the boards per group of their first run, when there are any.
StoreResult<bool> PrintBoardGroups(RecordStore& store, const RecordFilter& filter, YieldGrouping by,
                                   const char* heading, std::ostream& out) {
  const auto groups = store.BoardsByGroup(filter, by);
  if (!groups.value) return Failed(groups);
  if (groups.value->empty()) return StoreResult<bool>::Success(true);
  // The column is at least 12 wide and otherwise two more than the longest name: a 15-character
  // group makes it 17. It is measured for this table alone, so it can differ from the run table
  // above.
  std::size_t width = 12;
  for (const BoardGroupFigures& group : *groups.value) {
    width = std::max(width, group.group.size() + 2);
  }
  // The blank line sets this table apart from the run table printed just before it.
  out << '\n'
      << Padded(heading, width) << Padded("Boards", 8) << Padded("First-pass", 12)
      << Padded("Final", 8) << "Retests\n";
  for (const BoardGroupFigures& group : *groups.value) {
    out << Padded(group.group, width) << Padded(group.figures.boards, 8)
        << Padded(YieldText(FirstPass(group.figures)), 12)
        << Padded(YieldText(Final(group.figures)), 8) << group.figures.retests << '\n';
  }
  return PrintNeverPassed(store, filter, out);
}

}  // namespace

StoreResult<bool> PrintStats(RecordStore& store, const RecordFilter& filter, StatsGrouping grouping,
                             std::ostream& out) {
  // Cases that end with board figures return that printer's result, so a failure there reaches the
  // caller. The others break to the success at the end.
  switch (grouping) {
    case StatsGrouping::Totals: {
      const auto totals = store.Totals(filter);
      if (!totals.value) return Failed(totals);
      const YieldFigures& figures = *totals.value;
      out << "Runs: " << figures.runs << "\nPasses: " << figures.passes
          << "\nFails: " << figures.fails << "\nYield: " << YieldText(figures) << '\n';
      return PrintBoardTotals(store, filter, out);
    }
    case StatsGrouping::Day:
    case StatsGrouping::Host:
    case StatsGrouping::Product:
    case StatsGrouping::Station: {
      struct Grouped {
        StatsGrouping grouping;
        YieldGrouping by;
        const char* heading;
      };
      static constexpr Grouped kGrouped[] = {
          {StatsGrouping::Day, YieldGrouping::Day, "Day"},
          {StatsGrouping::Host, YieldGrouping::Host, "Host"},
          {StatsGrouping::Product, YieldGrouping::Product, "Product"},
          {StatsGrouping::Station, YieldGrouping::Station, "Station"}};
      // The result of the search is used without a check, which holds because each of the four
      // case labels above has a row in the table. A new label here needs its row too.
      const Grouped& grouped =
          *std::find_if(std::begin(kGrouped), std::end(kGrouped),
                        [&](const Grouped& g) { return g.grouping == grouping; });
      const auto groups = store.ByGroup(filter, grouped.by);
      if (!groups.value) return Failed(groups);
      const char* heading = grouped.heading;
      std::size_t width = 12;
      // The same rule as for the board table: two spaces after the longest name, 12 at the least.
      for (const GroupFigures& group : *groups.value)
        width = std::max(width, group.group.size() + 2);
      PrintGroups(*groups.value, heading, width, out);
      return PrintBoardGroups(store, filter, grouped.by, heading, out);
    }
    case StatsGrouping::Stage: {
      const auto stages = store.ByStage(filter);
      if (!stages.value) return Failed(stages);
      out << Padded("Stage", 20) << Padded("Ran", 8) << Padded("Fails", 8) << "Warnings\n";
      // A stage name of 20 characters or more pushes the rest of its row to the right, as this
      // width is fixed.
      for (const StageFigures& stage : *stages.value) {
        out << Padded(stage.stage, 20) << Padded(stage.ran, 8) << Padded(stage.fails, 8)
            << stage.warnings << '\n';
      }
      break;
    }
    case StatsGrouping::Line: {
      const auto lines = store.ByLine(filter);
      if (!lines.value) return Failed(lines);
      out << Padded("Line", 6) << Padded("Stuck high", 12) << Padded("Stuck low", 12)
          << Padded("Complex", 12) << Padded("Held", 12) << "Fast DIO\n";
      // A line's number is its place in the list, so the store must return the lines in order from
      // 0. Lines without any fault are printed as well.
      for (std::size_t bit = 0; bit < lines.value->size(); ++bit) {
        const LineFigures& line = (*lines.value)[bit];
        out << Padded(static_cast<std::int64_t>(bit), 6) << Padded(line.stuckHigh, 12)
            << Padded(line.stuckLow, 12) << Padded(line.complex, 12) << Padded(line.held, 12)
            << line.fastDio << '\n';
      }
      break;
    }
    case StatsGrouping::Failure: {
      const auto failures = store.ByFailure(filter);
      if (!failures.value) return Failed(failures);
      // The count comes first because the failure text can have any length and so goes last,
      // unpadded.
      out << Padded("Runs", 8) << "First failure\n";
      for (const FailureFigures& failure : *failures.value) {
        out << Padded(failure.runs, 8) << FailureText(failure) << '\n';
      }
      break;
    }
  }
  return StoreResult<bool>::Success(true);
}

}  // namespace station::records
