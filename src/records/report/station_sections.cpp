/*
 * Builds the report's station sections by appending HTML to the caller's string. The figures
 * arrive already counted per station and key; a section with nothing to show returns early through
 * EmptySection, the others group their rows where needed and write tables. StationTrends also
 * draws an SVG chart per station, and StationCross takes its heading, total and key names from a
 * StationTable. Rows keep the order of the station list passed in, so WorstFirst has to be applied
 * beforehand.
 */
#include "records/report/station_sections.h"

#include <algorithm>
#include <map>

#include "records/figure_text.h"
#include "records/outcome_names.h"
#include "records/report/html_table.h"
#include "records/report/html_text.h"
#include "records/report/page_parts.h"
#include "records/report/report_charts.h"
#include "records/report/svg_writer.h"

namespace station::records {

namespace {

// Tenths of a percent, as YieldText rounds them.
std::int64_t Tenths(const YieldFigures& figures) {
  // Adding half the divisor first rounds to the nearest tenth in whole numbers: 2 passes of 3 runs
  // give 4003 / 6 = 667, that is 66.7%. The runs must not be zero; callers test that.
  return (figures.passes * 2000 + figures.runs) / (2 * figures.runs);
}

// A small chart of one station's yield per day, on the scale every station's chart shares.
std::string Trend(const std::string& station, const std::vector<GroupFigures>& days,
                  const std::map<std::string, YieldFigures>& own, std::int64_t floorTenths) {
  // About the size it is drawn at in its card, so that its text reads as the page's.
  constexpr int kWidth = 240;
  constexpr int kHeight = 76;
  constexpr int kLeft = 38;
  constexpr int kTop = 8;
  constexpr int kPlot = 46;
  const int count = static_cast<int>(days.size());
  // The days share the 196 units between the left axis and the right margin: 30 days get 6 each,
  // the first centred at 38 + 3 = 41. The inner max keeps an empty period from dividing by zero.
  const int slot = std::max(1, (kWidth - kLeft - 6) / std::max(1, count));
  // 100% lands on kTop and the floor on kTop + kPlot, as y grows downwards. With a floor of 800, a
  // yield of 900 gives 8 + 100 * 46 / 200 = 31, halfway.
  const auto y = [&](std::int64_t tenths) {
    return kTop + static_cast<int>((1000 - tenths) * kPlot /
                                   std::max<std::int64_t>(1, 1000 - floorTenths));
  };
  std::string label = station;
  label += ": yield per day";
  SvgWriter svg(kWidth, kHeight, label);
  svg.Line(kLeft, kTop, kWidth - 6, kTop, "grid");
  svg.Line(kLeft, kTop + kPlot, kWidth - 6, kTop + kPlot, "grid");
  svg.Text(kLeft - 4, kTop + 4, "100%", "axis", TextAnchor::End);
  std::string low = std::to_string(floorTenths / 10);
  low += '%';
  svg.Text(kLeft - 4, kTop + kPlot + 4, low, "axis", TextAnchor::End);
  std::string points;
  for (int i = 0; i < count; ++i) {
    // A day without runs has no yield and gets no point, so the line runs straight across it; its
    // slot stays, as x comes from the index in `days`.
    const auto day = own.find(days[i].group);
    if (day == own.end() || day->second.runs == 0) continue;
    if (!points.empty()) points += ' ';
    points += std::to_string(kLeft + i * slot + slot / 2);
    points += ',';
    points += std::to_string(y(Tenths(day->second)));
  }
  if (!points.empty()) svg.Polyline(points, "yield-line");
  // A second pass, because SVG paints later shapes over earlier ones and the dots belong on top of
  // the line. Each dot has its own group, so the hover title names one day.
  for (int i = 0; i < count; ++i) {
    const auto day = own.find(days[i].group);
    if (day == own.end() || day->second.runs == 0) continue;
    std::string title = station;
    title += ", ";
    title += days[i].group;
    title += ": ";
    title += YieldSentence(day->second);
    svg.BeginGroup(title);
    svg.Circle(kLeft + i * slot + slot / 2, y(Tenths(day->second)), 3,
               day->second.fails > 0 ? "trend-dot bad" : "trend-dot");
    svg.EndGroup();
  }
  if (count > 0) {
    const std::string& first = days.front().group;
    const std::string& last = days.back().group;
    // 2026-12-16 is shortened to 12-16; the length test keeps substr(5) in range and leaves
    // shorter text whole.
    svg.Text(kLeft, kHeight - 4, first.size() >= 10 ? first.substr(5) : first, "axis");
    svg.Text(kWidth - 6, kHeight - 4, last.size() >= 10 ? last.substr(5) : last, "axis",
             TextAnchor::End);
  }
  return svg.Finish();
}

}  // namespace

std::vector<GroupFigures> WorstFirst(std::vector<GroupFigures> stations) {
  // Multiplying crosswise avoids rounding, so yields that print alike still sort by their true
  // value: 2 of 3 against 667 of 1000 compares 2000 with 2001 and comes first, though both round
  // to 66.7%.
  std::stable_sort(stations.begin(), stations.end(), [](const auto& a, const auto& b) {
    // Yields compared as fractions: a.passes / a.runs < b.passes / b.runs.
    const std::int64_t left = a.figures.passes * b.figures.runs;
    const std::int64_t right = b.figures.passes * a.figures.runs;
    if (left != right) return left < right;
    if (a.figures.fails != b.figures.fails) return a.figures.fails > b.figures.fails;
    return a.group < b.group;
  });
  return stations;
}

std::string FirstFailureName(const StationFigures& failure) {
  // An empty key means no stage failed, so the ending names the run. FailuresOverStations groups
  // by this text: runs with equal names are counted together.
  if (!failure.key.empty()) return failure.key;
  if (failure.ending == Name(RunEnding::Disconnection)) return "disconnection (board unplugged)";
  std::string text = "no failing stage (";
  text += failure.ending;
  text += ')';
  return text;
}

std::string LineName(const StationFigures& line) {
  std::string text = "line ";
  text += line.key;
  int number = 0;
  for (const char digit : line.key) number = number * 10 + (digit - '0');
  text += " (";
  text += PortPin(number);
  text += ')';
  return text;
}

std::vector<GroupFigures> FailuresOverStations(const std::vector<StationFigures>& failures) {
  std::map<std::string, std::int64_t> runs;
  for (const StationFigures& failure : failures)
    runs[FirstFailureName(failure)] += failure.figures.runs;
  std::vector<GroupFigures> named;
  for (const auto& [name, count] : runs) named.push_back({name, {count, 0, count}});
  // The map yields the names in text order and the stable sort keeps it among equal counts,
  // whatever the order of the input.
  std::stable_sort(named.begin(), named.end(),
                   [](const auto& a, const auto& b) { return a.figures.runs > b.figures.runs; });
  return named;
}

LineRuns LineRunsOverStations(const std::vector<StationFigures>& lines) {
  LineRuns runs{};
  for (const StationFigures& line : lines) {
    // The key has to start with a number, as std::stoi throws otherwise. A number outside LineRuns
    // is left out of the totals.
    const int number = std::stoi(line.key);
    if (number >= 0 && number < static_cast<int>(runs.size())) {
      runs[static_cast<std::size_t>(number)] += line.figures.runs;
    }
  }
  return runs;
}

void StationTrends(std::string& html, const std::vector<GroupFigures>& stations,
                   const std::vector<GroupFigures>& days,
                   const std::vector<StationFigures>& stationDays) {
  OpenSection(html, "stations", "Stations, worst first");
  if (stations.empty()) return EmptySection(html, "No runs in this period.");
  std::map<std::string, std::map<std::string, YieldFigures>> byStation;
  std::int64_t lowest = 1000;
  for (const StationFigures& day : stationDays) {
    // Assigned, not added: a second row for the same station and day would replace the first.
    byStation[day.station][day.key] = day.figures;
    if (day.figures.runs > 0) lowest = std::min(lowest, Tenths(day.figures));
  }
  // Rounds the lowest daily yield down to a full ten percent, at most 90%: 873 gives 800, and 1000
  // gives 900. It must be known before the first chart is drawn, as they all share it.
  const std::int64_t floorTenths = std::min<std::int64_t>(lowest / 100 * 100, 900);
  html +=
      "<p class=\"note\">Each station's yield per UTC day, lowest yield first, every chart on the "
      "same scale (a red dot: a day with fails).</p><div class=\"multiples\">";
  for (const GroupFigures& station : stations) {
    html += "<div class=\"multiple\"><h3>";
    html += HtmlText(station.group);
    html += "</h3><p><b>";
    html += YieldText(station.figures);
    html += "</b> of ";
    html += Count(station.figures.runs);
    html += station.figures.runs == 1 ? " run, " : " runs, ";
    html += Count(station.figures.fails);
    html += station.figures.fails == 1 ? " fail</p>" : " fails</p>";
    html += Trend(station.group, days, byStation[station.group], floorTenths);
    html += "</div>";
  }
  html += "</div>";
  Numbers(html, YieldTable("Runs per station (worst first)", "Station", stations), stations.size());
  HtmlTable perDay("Runs per station and UTC day", {{"Station", Column::Text},
                                                    {"Day", Column::Text},
                                                    {"Runs", Column::Number},
                                                    {"Passes", Column::Number},
                                                    {"Fails", Column::Number},
                                                    {"Yield", Column::Number}});
  for (const GroupFigures& station : stations) {
    for (const auto& [day, figures] : byStation[station.group]) {
      perDay.Row({station.group, day, Count(figures.runs), Count(figures.passes),
                  Count(figures.fails), YieldText(figures)});
    }
  }
  html += "<details><summary>Per station and day</summary>";
  html += perDay.Finish();
  html += "</details></section>\n";
}

void StationCross(std::string& html, const StationTable& shape,
                  const std::vector<GroupFigures>& stations,
                  const std::vector<StationFigures>& cells) {
  OpenSection(html, shape.id, shape.heading);
  if (cells.empty()) return EmptySection(html, shape.empty);
  html += "<p class=\"note\">";
  html += shape.note;
  html += "</p>";
  // The keys by their runs over every station, most first; the first few get a column each.
  std::map<std::string, std::int64_t> totals;
  std::map<std::string, std::map<std::string, std::int64_t>> byStation;
  for (const StationFigures& cell : cells) {
    const std::string key = shape.name(cell);
    totals[key] += cell.figures.runs;
    byStation[cell.station][key] += cell.figures.runs;
  }
  std::vector<std::pair<std::string, std::int64_t>> keys(totals.begin(), totals.end());
  std::stable_sort(keys.begin(), keys.end(),
                   [](const auto& a, const auto& b) { return a.second > b.second; });
  const bool rest = keys.size() > kReportStationColumns;
  // One column is given up for the rest: 12 keys give 7 named columns and `all others` for the
  // remaining 5, while exactly 8 keys keep a column each.
  if (rest) keys.resize(kReportStationColumns - 1);
  std::vector<TableColumn> columns = {{"Station", Column::Text}, {shape.total, Column::Number}};
  for (const auto& [key, runs] : keys) columns.push_back({key, Column::Number});
  if (rest) columns.push_back({"all others", Column::Number});
  std::int64_t most = 0;
  // The largest count of one station and key sets the shading, so shades compare across rows as
  // well as columns.
  for (const auto& [station, counts] : byStation) {
    for (const auto& [key, runs] : counts) most = std::max(most, runs);
  }
  HtmlTable table(shape.heading, std::move(columns));
  for (const GroupFigures& station : stations) {
    // A copy, because each key written is erased from it below: what remains is the sum for `all
    // others`. A station without cells gets zeros.
    std::map<std::string, std::int64_t> counts = byStation[station.group];
    std::vector<std::string> row = {station.group, Count(station.figures.*shape.figure)};
    std::vector<int> shades = {0, 0};
    for (const auto& [key, runs] : keys) {
      const std::int64_t count = counts[key];
      counts.erase(key);
      row.push_back(Count(count));
      shades.push_back(ShadeLevel(count, most));
    }
    if (rest) {
      std::int64_t others = 0;
      for (const auto& [key, runs] : counts) others += runs;
      row.push_back(Count(others));
      // A sum of several keys can exceed `most`, which is a single key's largest count, so it
      // stays off that scale.
      shades.push_back(0);
    }
    table.Row(row, shades);
  }
  html += "<div class=\"wide\">";
  html += table.Finish();
  html += "</div></section>\n";
}

void FifoWarnings(std::string& html, const std::vector<StationFigures>& fifo) {
  OpenSection(html, "fifo", "FIFO warnings per station and product");
  if (fifo.empty()) return EmptySection(html, "No FIFO check in this period.");
  html +=
      "<p class=\"note\">A FIFO warning does not fail a run: the board under test held another "
      "FIFO size than its product ID promises, or the size could not be measured.</p>";
  HtmlTable table("Runs with a FIFO check, per station and product",
                  {{"Station", Column::Text},
                   {"Board under test", Column::Text},
                   {"FIFO checks", Column::Number},
                   {"Warnings", Column::Number},
                   {"Share", Column::Number}});
  std::int64_t most = 0;
  // In these rows `runs` counts FIFO checks and `fails` counts warnings, not failed runs. Only the
  // Warnings column is shaded, against the highest count here.
  for (const StationFigures& row : fifo) most = std::max(most, row.figures.fails);
  for (const StationFigures& row : fifo) {
    table.Row({row.station, row.key, Count(row.figures.runs), Count(row.figures.fails),
               Percent(row.figures.fails, row.figures.runs)},
              {0, 0, 0, ShadeLevel(row.figures.fails, most), 0});
  }
  html += table.Finish();
  html += "</section>\n";
}

}  // namespace station::records
