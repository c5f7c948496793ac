// The report page's bar charts as inline SVG: yield per day, and horizontal bars (the failures'
// Pareto, yield per station and per product). Every bar carries its numbers in a hover title;
// the page puts a table of the same numbers under each chart.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "records/record_figures.h"

namespace station::records {

// Every UTC day from the first of `days` (YYYY-MM-DD, ascending) to the last, a day without runs
// as an empty one, so that a chart of them has a true time axis; `days` as they are when they are
// not such dates or span more than ten years.
std::vector<GroupFigures> CalendarDays(const std::vector<GroupFigures>& days);

// Passes and fails stacked per UTC day, the days in the order given, under a line of each day's
// yield.
std::string DayChart(const std::vector<GroupFigures>& days);

// One bar of a horizontal chart: `good` drawn first in the pass colour, then `bad` in the fail
// colour; `figure` written after the bar.
struct HorizontalBar {
  std::string label;
  std::int64_t good = 0;
  std::int64_t bad = 0;
  std::string figure;
  std::string title;
};

// Bars in the order given, their lengths proportional to good + bad, the longest filling the
// chart. `label` names the chart for a screen reader.
std::string HorizontalBars(const std::vector<HorizontalBar>& bars, std::string_view label);

// "40 runs, 38 passes, 2 fails, yield 95.0%"
std::string YieldSentence(const YieldFigures& figures);

}  // namespace station::records
