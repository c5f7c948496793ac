/*
 * Builds the whole HTML report as one string. ReportPage first asks the store for every figure and
 * collects them in a PageFigures, returning the store's problem at the first query that fails, so
 * a half-written page is never returned. After that, one function per section appends its markup
 * to the shared string, in the order the reader sees them. The section functions here never query
 * the store, and they handle their own empty input.
 */
#include "records/report/report_page.h"

#include <algorithm>
#include <map>

#include "records/figure_text.h"
#include "records/outcome_names.h"
#include "records/report/board_sections.h"
#include "records/report/first_failure.h"
#include "records/report/html_table.h"
#include "records/report/html_text.h"
#include "records/report/page_parts.h"
#include "records/report/pin_map.h"
#include "records/report/report_charts.h"
#include "records/report/report_style.h"
#include "records/report/station_sections.h"

namespace station::records {

namespace {

// The figures the page shows, asked of the store before anything is written.
struct PageFigures {
  std::vector<GroupFigures> days;
  std::vector<GroupFigures> stations;
  std::vector<GroupFigures> products;
  std::vector<FailureFigures> failures;
  std::vector<StageFigures> stages;
  // Per station: its days, its failed runs' first failures, its runs per line, its FIFO checks.
  std::vector<StationFigures> stationDays;
  std::vector<StationFigures> firstFailures;
  std::vector<StationFigures> stationLines;
  std::vector<StationFigures> fifo;
  LinesFigures lines{};
  // Whole records, not summaries, because the first failure is worked out from the record itself.
  // Stays empty when the filter asks for passes only.
  std::vector<RunRecord> recentFailures;
  // Added up from `days` in ReportPage, not asked of the store separately.
  YieldFigures totals;
  BoardPageFigures boards;
};

// The boards' figures, asked only further where the records hold production runs.
StoreResult<BoardPageFigures> BoardPage(RecordStore& store, const RecordFilter& filter) {
  using Result = StoreResult<BoardPageFigures>;
  BoardPageFigures boards;
  const auto totals = store.Boards(filter);
  if (!totals.value) return Result::Failure(totals.problem, totals.error);
  boards.totals = *totals.value;
  // A period without production boards ends here as a success, with `days` and `mostRetested` left
  // empty and two queries saved.
  if (boards.totals.boards == 0) return Result::Success(boards);
  const auto days = store.BoardsByGroup(filter, YieldGrouping::Day);
  if (!days.value) return Result::Failure(days.problem, days.error);
  boards.days = *days.value;
  const auto most = store.MostRetested(filter, kReportMostRetested);
  if (!most.value) return Result::Failure(most.problem, most.error);
  boards.mostRetested = *most.value;
  return Result::Success(std::move(boards));
}

// Each query returns its own value type; this carries the problem and error text over into the
// page's result type. Call it only for a result that has no value.
template <typename T>
StoreResult<std::string> Failed(const StoreResult<T>& result) {
  return StoreResult<std::string>::Failure(result.problem, result.error);
}

// "name <b>value</b>" for the cover line, the value escaped.
void Fact(std::string& html, const char* name, const std::string& value) {
  // The name goes into the markup as it is, so it must be a literal that needs no escaping. Only
  // the value is escaped.
  html += name;
  html += " <b>";
  html += HtmlText(value);
  html += "</b>";
}

// Returns plain text. Callers hand it to Fact, which escapes it once; escaping here too would show
// entities on the page.
std::string Listed(const std::vector<std::string>& items) {
  if (items.empty()) return "none";
  std::string text;
  for (const std::string& item : items) {
    if (!text.empty()) text += ", ";
    text += item;
  }
  return text;
}

std::string Named(const char* name, const std::string& value) {
  std::string text = name;
  text += ' ';
  text += value;
  return text;
}

// Writes the page's heading and the scope of its figures. The line about the period is left out
// when no day has runs, because front() and back() need at least one entry.
void Cover(std::string& html, const ReportRequest& request, const PageFigures& figures) {
  const RecordFilter& filter = request.filter;
  html += "<header><h1>Production test report</h1><p class=\"scope\">";
  if (!figures.days.empty()) {
    // First and last entry are taken as the first and last day, which relies on the store listing
    // days in ascending order.
    Fact(html, "Runs from", figures.days.front().group);
    Fact(html, " to", figures.days.back().group);
    html += " (UTC days). ";
  }
  // One entry per filter that is set, so the reader can tell which runs the figures cover. With
  // none set the line reads "Filters: none". A limit is not listed, since the figures ignore it.
  std::vector<std::string> filters;
  if (filter.since) filters.push_back(Named("since", *filter.since));
  if (filter.until) filters.push_back(Named("before", *filter.until));
  if (filter.verdict) filters.push_back(Named("verdict", std::string(Name(*filter.verdict))));
  if (filter.host) filters.push_back(Named("host", *filter.host));
  if (filter.station) filters.push_back(Named("station", *filter.station));
  if (filter.serial) filters.push_back(Named("serial", *filter.serial));
  if (filter.productUnknown) filters.push_back(Named("board under test", "unknown"));
  if (filter.product) filters.push_back(Named("board under test", ProductIdText(filter.product)));
  Fact(html, "Filters:", Listed(filters));
  std::vector<std::string> stations;
  // Names the stations found in the figures, which is not the same as the station filter above:
  // without that filter, all stations with matching runs appear here.
  for (const GroupFigures& station : figures.stations) stations.push_back(station.group);
  Fact(html, ". Stations:", Listed(stations));
  html += ".<br>";
  Fact(html, "Records:", request.source);
  Fact(html, "; written", request.written);
  html += ".</p></header>\n";
}

void Tiles(std::string& html, const YieldFigures& totals, std::int64_t fifoWarnings) {
  // `kind` becomes a CSS class, through which the style sheet colours passes, fails and warnings.
  // The value is not escaped, so pass only formatted figures.
  const auto tile = [&](const char* kind, const char* name, const std::string& value) {
    html += "<div class=\"tile ";
    html += kind;
    html += "\"><span class=\"value\">";
    html += value;
    html += "</span><span class=\"name\">";
    html += name;
    html += "</span></div>";
  };
  html += "<section class=\"tiles\" id=\"totals\">";
  tile("runs", "runs", Count(totals.runs));
  tile("passes", "passes", Count(totals.passes));
  tile("fails", "fails", Count(totals.fails));
  tile("yield", "yield", YieldText(totals));
  tile("warnings", "FIFO warnings", Count(fifoWarnings));
  html += "</section>\n";
}

// Each span sets the --c property, and the style sheet paints the small square before the text
// with it. The colours are the same variables the bars use, so legend and chart cannot drift
// apart.
std::string PassFailLegend() {
  return "<div class=\"legend\"><span style=\"--c:var(--pass)\">passes</span>"
         "<span style=\"--c:var(--fail)\">fails</span></div>";
}

void Days(std::string& html, const std::vector<GroupFigures>& days) {
  OpenSection(html, "days", "Yield per day");
  if (days.empty()) return EmptySection(html, "No runs in this period.");
  html += PassFailLegend();
  html +=
      "<p class=\"note\">Runs per UTC day (bars; a day without runs left empty) and each "
      "day's yield (line, upper scale).</p>";
  // Only the chart gets the calendar with its gaps filled. The table below takes `days` as they
  // came, so it has no rows for days without runs.
  html += DayChart(CalendarDays(days));
  Numbers(html, YieldTable("Runs per UTC day", "Day", days), days.size());
  html += "</section>\n";
}

// Takes two views of the same failed runs: `stages` counts them by first failing stage and feeds
// the bars and the first table, `failures` lists the more detailed kinds for the second. Nothing
// is sorted here, so both must arrive with the most frequent first for the headings and the
// running share to make sense.
void Failures(std::string& html, const std::vector<FailureFigures>& failures,
              const std::vector<GroupFigures>& stages) {
  OpenSection(html, "failures", "Failures by first failing stage");
  if (failures.empty()) return EmptySection(html, "No failed run in this period.");
  std::int64_t failed = 0;
  // The whole is the sum of the listed stages, so the cumulative share ends at 100% on the last
  // row.
  for (const GroupFigures& stage : stages) failed += stage.figures.runs;
  html +=
      "<p class=\"note\">Each failed run counted once, at the first stage that failed (a run "
      "stopped by an unplugged board as a disconnection, wherever it stopped); most frequent "
      "first, with the running share of all failed runs.</p>";
  std::vector<HorizontalBar> bars;
  HtmlTable table("Failed runs by their first failing stage",
                  {{"First failing stage", Column::Text},
                   {"Runs", Column::Number},
                   {"Share", Column::Number},
                   {"Cumulative", Column::Number}});
  std::int64_t cumulative = 0;
  for (const GroupFigures& each : stages) {
    const std::string& stage = each.group;
    const std::int64_t runs = each.figures.runs;
    // Added before the figures are written, so a row's cumulative share includes the row itself.
    // Stages of 6, 3 and 1 runs show 60%, 90% and 100%.
    cumulative += runs;
    std::string figure = Count(runs);
    figure += " (";
    // The text beside the bar gives the running share; the stage's own share goes into the hover
    // title and the table.
    figure += Percent(cumulative, failed);
    figure += " cumulative)";
    std::string title = stage;
    title += ": ";
    title += Count(runs);
    title += runs == 1 ? " failed run, " : " failed runs, ";
    title += Percent(runs, failed);
    title += " of all";
    // The good part is 0, so the whole bar is drawn in the fail colour.
    bars.push_back({stage, 0, runs, figure, title});
    table.Row({stage, Count(runs), Percent(runs, failed), Percent(cumulative, failed)});
  }
  html += HorizontalBars(bars, "Failed runs by their first failing stage, most frequent first");
  html += "<div class=\"pair\"><div>";
  Numbers(html, table.Finish(), stages.size());
  html += "</div>";

  HtmlTable kinds("The most frequent first failures with the lines they found wrong",
                  {{"First failure", Column::Text}, {"Runs", Column::Number}});
  std::int64_t restRuns = 0;
  for (std::size_t i = 0; i < failures.size(); ++i) {
    // The first kReportFailureKinds kinds get a row each and the others only add to one sum. Of 15
    // kinds, 12 are named and the last row reads "and 3 other first failures" with their runs
    // together.
    if (i < kReportFailureKinds) {
      kinds.Row({FailureText(failures[i]), Count(failures[i].runs)});
    } else {
      restRuns += failures[i].runs;
    }
  }
  if (failures.size() > kReportFailureKinds) {
    std::string rest = "and ";
    rest += Count(static_cast<std::int64_t>(failures.size() - kReportFailureKinds));
    rest += " other first failures";
    kinds.Row({rest, Count(restRuns)});
  }
  html += kinds.Finish();
  html += "</div></section>\n";
}

// `lines` holds the findings by kind and `runs` the number of runs per line. Both are indexed by
// line number, so `runs` needs an entry for each entry of `lines`. `anyRun` tells a period without
// runs from one whose runs found nothing wrong, which still gets its map and table.
void Lines(std::string& html, const LinesFigures& lines, const LineRuns& runs, bool anyRun) {
  OpenSection(html, "lines", "Lines of the cable by port");
  if (!anyRun) return EmptySection(html, "No runs in this period.");
  html +=
      "<p class=\"note\">Each line's count of runs that found it wrong, darker for more; under it "
      "what was found: H stuck high, L stuck low, C complex errors, D held on the cable away "
      "from the written word (runs whose Slow DIO found it so), F Fast DIO tests with it in a "
      "mismatch mask (lines 0 to 15).</p>";
  html += PinMap(lines, runs);
  HtmlTable table("Findings per line", {{"Line", Column::Number},
                                        {"Pin", Column::Text},
                                        {"Stuck high", Column::Number},
                                        {"Stuck low", Column::Number},
                                        {"Complex", Column::Number},
                                        {"Held", Column::Number},
                                        {"Fast DIO", Column::Number},
                                        {"Runs", Column::Number}});
  // Lines without findings get a row too, so the table always covers the whole cable.
  for (int line = 0; line < static_cast<int>(lines.size()); ++line) {
    const LineFigures& figures = lines[static_cast<std::size_t>(line)];
    table.Row({Count(line), PortPin(line), Count(figures.stuckHigh), Count(figures.stuckLow),
               Count(figures.complex), Count(figures.held), Count(figures.fastDio),
               Count(runs[static_cast<std::size_t>(line)])});
  }
  Numbers(html, table.Finish(), lines.size());
  html += "</section>\n";
}

void Stages(std::string& html, const std::vector<StageFigures>& stages) {
  OpenSection(html, "stages", "Stages");
  if (stages.empty()) return EmptySection(html, "No stage ran in this period.");
  html +=
      "<p class=\"note\">Every stage as often as it ran (a test listed twice, twice), in the "
      "order stages first ran; a warning does not fail a run.</p>";
  HtmlTable table("Runs of each stage", {{"Stage", Column::Text},
                                         {"Ran", Column::Number},
                                         {"Fails", Column::Number},
                                         {"Warnings", Column::Number},
                                         {"Failed", Column::Number}});
  std::int64_t most = 0;
  // One scale serves both shaded columns, so equal counts of fails and warnings get the same
  // shade. It is the largest sum of the two in a stage: 3 fails and 1 warning count as 4.
  for (const StageFigures& stage : stages) most = std::max(most, stage.fails + stage.warnings);
  for (const StageFigures& stage : stages) {
    // The second list gives a shade level per cell, in the order of the columns, with 0 for those
    // left plain. A column added to the table needs its entry in both lists. The last column is
    // the share of fails alone; warnings do not count towards it.
    table.Row({stage.stage, Count(stage.ran), Count(stage.fails), Count(stage.warnings),
               Percent(stage.fails, stage.ran)},
              {0, 0, ShadeLevel(stage.fails, most), ShadeLevel(stage.warnings, most), 0});
  }
  html += table.Finish();
  html += "</section>\n";
}

// Yield per product, shown only where there is more than one to compare.
void Groups(std::string& html, const std::vector<GroupFigures>& groups, const char* id,
            const char* heading, const char* column) {
  // Returns before the section is opened, so a single group leaves no empty heading behind.
  if (groups.size() < 2) return;
  OpenSection(html, id, heading);
  html += PassFailLegend();
  std::vector<HorizontalBar> bars;
  for (const GroupFigures& group : groups) {
    const YieldFigures& figures = group.figures;
    std::string title = group.group;
    title += ": ";
    title += YieldSentence(figures);
    // Passes and fails become the two parts of the bar, so its length shows how much was tested
    // and its colours show the yield.
    bars.push_back({group.group, figures.passes, figures.fails, YieldText(figures), title});
  }
  html += HorizontalBars(bars, heading);
  Numbers(html, YieldTable(heading, column, groups), groups.size());
  html += "</section>\n";
}

void Recent(std::string& html, const std::vector<RunRecord>& records) {
  OpenSection(html, "recent", "Most recent failed runs");
  if (records.empty()) return EmptySection(html, "No failed run in this period.");
  HtmlTable table("Newest first, with the first failure of each (show N prints the whole record)",
                  {{"Record", Column::Number},
                   {"Started (UTC)", Column::Text},
                   {"Station", Column::Text},
                   {"Board under test", Column::Text},
                   {"Ending", Column::Text},
                   {"First failure", Column::Text}});
  // Keeps the order of the list, so "newest first" in the caption depends on the order in which
  // the store lists the runs.
  for (const RunRecord& record : records) {
    // On a server, the name the station forwards under; in a station's own file, its host.
    table.Row({Count(record.identity.id), record.identity.started,
               record.identity.station.value_or(record.identity.host),
               ProductIdText(record.outcome.uut.productId),
               std::string(Name(record.outcome.ending)), FailureText(FirstFailure(record))});
  }
  html += table.Finish();
  html += "</section>\n";
}

}  // namespace

StoreResult<std::string> ReportPage(RecordStore& store, const ReportRequest& request) {
  RecordFilter filter = request.filter;
  // The figures must cover every matching run, so a limit is dropped. This works on a copy; the
  // caller's request stays as it was.
  filter.limit.reset();
  PageFigures figures;
  const auto days = store.ByGroup(filter, YieldGrouping::Day);
  if (!days.value) return Failed(days);
  figures.days = *days.value;
  // Summing the days saves a query and keeps the tiles in step with the daily chart.
  for (const GroupFigures& day : figures.days) {
    figures.totals.runs += day.figures.runs;
    figures.totals.passes += day.figures.passes;
    figures.totals.fails += day.figures.fails;
  }
  // A station: the name it forwards under on a records server; in a station's own file, its host.
  const auto stations = store.ByGroup(filter, YieldGrouping::Station);
  if (!stations.value) return Failed(stations);
  figures.stations = *stations.value;
  const auto products = store.ByGroup(filter, YieldGrouping::Product);
  if (!products.value) return Failed(products);
  figures.products = *products.value;
  const auto failures = store.ByFailure(filter);
  if (!failures.value) return Failed(failures);
  figures.failures = *failures.value;
  const auto lines = store.ByLine(filter);
  if (!lines.value) return Failed(lines);
  figures.lines = *lines.value;
  const auto stages = store.ByStage(filter);
  if (!stages.value) return Failed(stages);
  figures.stages = *stages.value;
  // Runs the same query for four splits, each pair naming the split and the field of `figures`
  // that receives the answer. A further split needs only a new field and a new pair here.
  for (const auto& [split, into] : {std::pair{StationSplit::Day, &figures.stationDays},
                                    {StationSplit::FirstFailure, &figures.firstFailures},
                                    {StationSplit::Line, &figures.stationLines},
                                    {StationSplit::FifoCheck, &figures.fifo}}) {
    // Not const, so that the answer can be moved into its field instead of copied.
    auto split_figures = store.ByStationAnd(filter, split);
    if (!split_figures.value) return Failed(split_figures);
    *into = std::move(*split_figures.value);
  }
  auto boards = BoardPage(store, filter);
  if (!boards.value) return Failed(boards);
  figures.boards = std::move(*boards.value);
  // With a filter for passes there can be no failed runs to list. An unset verdict also compares
  // unequal to Pass, so an unfiltered report takes this branch.
  if (filter.verdict != RunVerdict::Pass) {
    RecordFilter recent = filter;
    // Narrows an unfiltered request to failed runs. It is done on a second copy, as the other
    // figures must keep the filter they were asked with.
    recent.verdict = RunVerdict::Fail;
    recent.limit = kReportRecentFailures;
    const auto listed = store.List(recent);
    if (!listed.value) return Failed(listed);
    // The list holds summaries only, so each run is fetched whole by its id; the limit set above
    // bounds the number of these extra queries. One record that cannot be read fails the whole
    // report.
    for (const RecordSummary& summary : *listed.value) {
      auto record = store.Get(summary.identity.id);
      if (!record.value) return Failed(record);
      figures.recentFailures.push_back(std::move(*record.value));
    }
  }

  // All queries are done by now; what follows only formats, and no store problem can arise any
  // more.
  std::string html =
      "<!DOCTYPE html>\n<html lang=\"en\"><head><meta charset=\"utf-8\">"
      "<meta name=\"viewport\" content=\"width=device-width, initial-scale=1\">"
      "<title>Production test report</title><style>";
  html += kReportStyle;
  html += "</style></head><body><main>\n";
  Cover(html, request, figures);
  std::int64_t fifoWarnings = 0;
  // In this split a group's fails are the FIFO checks that warned, so their sum over all stations
  // fills the warnings tile.
  for (const StationFigures& fifo : figures.fifo) fifoWarnings += fifo.figures.fails;
  Tiles(html, figures.totals, fifoWarnings);
  // Stations are compared only where there is more than one.
  const std::vector<GroupFigures> worstFirst =
      figures.stations.size() > 1 ? WorstFirst(figures.stations) : std::vector<GroupFigures>{};
  // `worstFirst` is empty for one station or none, and that one test switches off all three
  // comparisons between stations. The trends get the calendar of all stations' days, so every card
  // has the same time axis.
  if (!worstFirst.empty()) {
    StationTrends(html, worstFirst, CalendarDays(figures.days), figures.stationDays);
  }
  Days(html, figures.days);
  BoardSections(html, figures.boards);
  // The split by station was fetched for the comparison below; merged over the stations it also
  // gives the totals per stage, without another query.
  Failures(html, figures.failures, FailuresOverStations(figures.firstFailures));
  if (!worstFirst.empty())
    StationCross(html, kFailuresPerStation, worstFirst, figures.firstFailures);
  // The runs per line are merged from the split by station, while the findings by kind come from
  // their own query.
  Lines(html, figures.lines, LineRunsOverStations(figures.stationLines), figures.totals.runs > 0);
  if (!worstFirst.empty()) StationCross(html, kLinesPerStation, worstFirst, figures.stationLines);
  Stages(html, figures.stages);
  FifoWarnings(html, figures.fifo);
  Groups(html, figures.products, "products", "Yield per product", "Board under test");
  Recent(html, figures.recentFailures);
  BoardFooter(html, figures.boards);
  html += "</main></body></html>\n";
  return StoreResult<std::string>::Success(std::move(html));
}

}  // namespace station::records
