/*
 * Turns counts of passes and fails into finished SVG strings: a day chart that stacks both under a
 * yield line, and a chart of horizontal bars. Both chart functions first look through their input
 * for the largest total, then size every bar against it with the same integer rounding, so bars
 * within a chart compare fairly. DayChart gives each entry a slot of equal width without looking
 * at dates, so a caller that wants a true time axis passes its days through CalendarDays first.
 * Nothing is kept between calls.
 */
#include "records/report/report_charts.h"

#include <algorithm>
#include <charconv>
#include <chrono>
#include <cstdio>
#include <optional>

#include "records/figure_text.h"
#include "records/report/svg_writer.h"

namespace station::records {

namespace {

// In SVG units, not pixels: the page's style stretches each drawing to the full width.
// HorizontalBars uses exactly this width, while DayChart takes it as a minimum.
constexpr int kChartWidth = 960;

// A share of `length` in whole units, rounded to the nearest.
int Scaled(std::int64_t value, std::int64_t most, int length) {
  // With no runs at all the largest value is 0; every bar then gets length 0 instead of a division
  // by zero.
  if (most <= 0) return 0;
  // Adding `most` before dividing by twice `most` rounds halves up: 38 of 40 on a length of 150 is
  // 142.5, computed as 11440 / 80 = 143. This holds for values that are not negative.
  return static_cast<int>((value * length * 2 + most) / (most * 2));
}

// A label cut to `most` characters (UTF-8 aware), with an ellipsis; the hover title has it whole.
std::string Shortened(const std::string& text, std::size_t most) {
  std::size_t characters = 0;
  for (std::size_t at = 0; at < text.size(); ++at) {
    // Bytes of the form 10xxxxxx continue a character, so they are not counted and the cut cannot
    // fall inside one.
    if ((static_cast<unsigned char>(text[at]) & 0xC0) == 0x80) continue;
    // The cut comes at the first byte of the character after `most`, so text of exactly `most`
    // characters stays whole.
    if (++characters > most) return text.substr(0, at) + "\xE2\x80\xA6";
  }
  return text;
}

// Tenths of a percent, as YieldText rounds them.
std::int64_t YieldTenths(const YieldFigures& figures) {
  // Needs runs above zero, which each caller checks first. 2 passes of 3 runs give (4000 + 3) / 6
  // = 667, that is 66.7%.
  return (figures.passes * 2000 + figures.runs) / (2 * figures.runs);
}

// "2026-12-16" as a day; empty for text that is no such date.
std::optional<std::chrono::sys_days> ParsedDay(const std::string& text) {
  int year = 0;
  unsigned month = 0;
  unsigned day = 0;
  const char* at = text.data();
  const char* end = at + text.size();
  // The length is tested first because the tests after it index fixed positions. Comparing the end
  // pointers makes each number fill its whole field, so "2026-1x-16" is refused.
  if (text.size() != 10 || text[4] != '-' || text[7] != '-' ||
      std::from_chars(at, at + 4, year).ptr != at + 4 ||
      std::from_chars(at + 5, at + 7, month).ptr != at + 7 ||
      std::from_chars(at + 8, end, day).ptr != end) {
    return std::nullopt;
  }
  const std::chrono::year_month_day date{std::chrono::year{year}, std::chrono::month{month},
                                         std::chrono::day{day}};
  // Digits alone do not make a date: 2026-02-30 gets this far and is refused here.
  if (!date.ok()) return std::nullopt;
  return std::chrono::sys_days(date);
}

// The reverse of ParsedDay, padded with zeros so that filled-in days look like the ones from the
// records.
std::string DayText(std::chrono::sys_days day) {
  const std::chrono::year_month_day date(day);
  char text[16];
  std::snprintf(text, sizeof text, "%04d-%02u-%02u", static_cast<int>(date.year()),
                static_cast<unsigned>(date.month()), static_cast<unsigned>(date.day()));
  return text;
}

}  // namespace

std::vector<GroupFigures> CalendarDays(const std::vector<GroupFigures>& days) {
  // Ten years of bars still draw; a longer span keeps only the days with runs.
  constexpr int kMostDays = 3660;
  std::vector<GroupFigures> all;
  std::optional<std::chrono::sys_days> previous;
  for (const GroupFigures& day : days) {
    const auto date = ParsedDay(day.group);
    // Duplicate or descending dates give the input back unchanged. The length of the gap is tested
    // before the loop below, so one far-off date cannot make it write a huge run of days.
    if (!date || (previous && (*date <= *previous || (*date - *previous).count() > kMostDays))) {
      return days;
    }
    // For the first day the loop starts at its own date and adds nothing. From 2026-12-14 to
    // 2026-12-17 it adds the 15th and the 16th.
    for (auto gap = previous ? *previous + std::chrono::days(1) : *date; gap < *date;
         gap += std::chrono::days(1)) {
      all.push_back({DayText(gap), {}});
    }
    // Many short gaps can add up to a long span as well, so the running size is limited besides
    // each single gap.
    if (all.size() > static_cast<std::size_t>(kMostDays)) return days;
    all.push_back(day);
    previous = date;
  }
  return all;
}

std::string YieldSentence(const YieldFigures& figures) {
  std::string text = std::to_string(figures.runs);
  text += figures.runs == 1 ? " run, " : " runs, ";
  text += std::to_string(figures.passes);
  text += figures.passes == 1 ? " pass, " : " passes, ";
  text += std::to_string(figures.fails);
  text += figures.fails == 1 ? " fail, yield " : " fails, yield ";
  text += YieldText(figures);
  return text;
}

// Two panels share one horizontal scale: the yield strip on top, the stacked bars below.
// Everything belonging to day i is placed from kLeft + i * slot, so line, dot, bar and date stay
// aligned.
std::string DayChart(const std::vector<GroupFigures>& days) {
  constexpr int kLeft = 56;
  constexpr int kRight = 16;
  constexpr int kYieldTop = 14;
  constexpr int kYieldHeight = 80;
  constexpr int kRunsTop = 124;
  constexpr int kRunsHeight = 150;
  // The 26 units under the bars hold the dates, which are written 18 below the baseline.
  constexpr int kHeight = kRunsTop + kRunsHeight + 26;
  // The days share 960 - 56 - 16 = 888 units, so 30 days get slots of 29. The clamp keeps a single
  // day from filling the chart and a long period from reaching a slot of 0.
  const int count = static_cast<int>(days.size());
  // Wide periods widen the drawing (it still scales to the page) rather than lose bars.
  const int slot = count == 0 ? 0 : std::clamp((kChartWidth - kLeft - kRight) / count, 2, 64);
  // Only the minimum slot of 2 can push the width past 960: 445 days need 56 + 890 + 16 = 962.
  const int width = std::max(kChartWidth, kLeft + count * slot + kRight);
  const int bar = std::max(1, std::min(slot * 3 / 4, 40));

  std::int64_t mostRuns = 0;
  std::int64_t lowestYield = 1000;
  for (const GroupFigures& day : days) {
    mostRuns = std::max(mostRuns, day.figures.runs);
    // Days without runs have no yield, and YieldTenths would divide by zero for them.
    if (day.figures.runs > 0) lowestYield = std::min(lowestYield, YieldTenths(day.figures));
  }
  // The yield strip spans whole tens of percent down to the lowest day, at least 90..100%.
  const std::int64_t floorTenths = std::min<std::int64_t>(lowestYield / 100 * 100, 900);
  // SVG's y grows downwards, so the distance is measured from 100%. With a floor of 800, a yield
  // of 900 lies 40 units down, at y 54.
  const auto yieldY = [&](std::int64_t tenths) {
    return kYieldTop + Scaled(1000 - tenths, 1000 - floorTenths, kYieldHeight);
  };

  SvgWriter svg(width, kHeight, "Passes and fails per day, and the yield of each day");
  svg.Text(kLeft - 6, kYieldTop + 4, "100%", "axis", TextAnchor::End);
  svg.Text(kLeft - 6, kYieldTop + kYieldHeight + 4, std::to_string(floorTenths / 10) + "%", "axis",
           TextAnchor::End);
  svg.Line(kLeft, kYieldTop, width - kRight, kYieldTop, "grid");
  svg.Line(kLeft, kYieldTop + kYieldHeight, width - kRight, kYieldTop + kYieldHeight, "grid");
  svg.Text(kLeft - 6, kRunsTop + 4, std::to_string(mostRuns), "axis", TextAnchor::End);
  svg.Text(kLeft - 6, kRunsTop + kRunsHeight + 4, "0", "axis", TextAnchor::End);
  svg.Line(kLeft, kRunsTop, width - kRight, kRunsTop, "grid");
  svg.Line(kLeft, kRunsTop + kRunsHeight, width - kRight, kRunsTop + kRunsHeight, "axis-line");

  std::string points;
  for (int i = 0; i < count; ++i) {
    // A day without runs adds no point, so the line runs straight between its neighbours instead
    // of dropping to zero.
    if (days[i].figures.runs == 0) continue;
    if (!points.empty()) points += ' ';
    points += std::to_string(kLeft + i * slot + slot / 2);
    points += ',';
    points += std::to_string(yieldY(YieldTenths(days[i].figures)));
  }
  if (!points.empty()) svg.Polyline(points, "yield-line");

  // A date under every few bars, as many as fit.
  const int labelEvery = slot == 0 ? 1 : std::max(1, (44 + slot - 1) / slot);
  const int baseline = kRunsTop + kRunsHeight;
  for (int i = 0; i < count; ++i) {
    const YieldFigures& figures = days[i].figures;
    const int x = kLeft + i * slot + (slot - bar) / 2;
    const int total = Scaled(figures.runs, mostRuns, kRunsHeight);
    const int passes = Scaled(figures.passes, mostRuns, kRunsHeight);
    std::string title = days[i].group;
    title += ": ";
    title += YieldSentence(figures);
    svg.BeginGroup(title);
    svg.Rect(x, baseline - passes, bar, passes, "pass");
    // The fail part is the difference of two rounded heights, not rounded by itself, so the stack
    // ends exactly at the height of the total. With 40 runs as the most, 38 passes and 2 fails
    // give 143 + 7 = 150.
    svg.Rect(x, baseline - total, bar, total - passes, "fail");
    if (figures.runs > 0) {
      svg.Circle(kLeft + i * slot + slot / 2, yieldY(YieldTenths(figures)), 3, "yield-dot");
    }
    svg.EndGroup();
    if (i % labelEvery == 0) {
      // MM-DD: the page's heading gives the year.
      const std::string& day = days[i].group;
      // Group text shorter than a full date is written whole.
      svg.Text(kLeft + i * slot + slot / 2, baseline + 18, day.size() >= 10 ? day.substr(5) : day,
               "axis", TextAnchor::Middle);
    }
  }
  return svg.Finish();
}

std::string HorizontalBars(const std::vector<HorizontalBar>& bars, std::string_view label) {
  constexpr int kLabelWidth = 240;
  constexpr int kFigureWidth = 180;
  constexpr int kRow = 28;
  constexpr int kBar = 20;
  // What the label and figure columns leave: 960 - 240 - 180 = 540 units for the longest bar. Its
  // figure then starts at 788 and still has room on the right.
  constexpr int kLength = kChartWidth - kLabelWidth - kFigureWidth;
  std::int64_t most = 0;
  for (const HorizontalBar& each : bars) most = std::max(most, each.good + each.bad);

  const int count = static_cast<int>(bars.size());
  // An empty list still gets the height of one row, so the drawing never collapses.
  SvgWriter svg(kChartWidth, std::max(1, count) * kRow + 8, label);
  for (int i = 0; i < count; ++i) {
    const HorizontalBar& each = bars[i];
    const int y = 4 + i * kRow;
    const int good = Scaled(each.good, most, kLength);
    // Scaled from the sum, with the fail part drawn as the remainder, so rounding leaves no gap or
    // overlap between the two colours.
    const int total = Scaled(each.good + each.bad, most, kLength);
    svg.BeginGroup(each.title);
    svg.Text(kLabelWidth - 8, y + kBar - 5, Shortened(each.label, 34), "label", TextAnchor::End);
    svg.Rect(kLabelWidth, y, good, kBar, "pass");
    svg.Rect(kLabelWidth + good, y, total - good, kBar, "fail");
    svg.Text(kLabelWidth + total + 8, y + kBar - 5, each.figure, "figure");
    svg.EndGroup();
  }
  return svg.Finish();
}

}  // namespace station::records
