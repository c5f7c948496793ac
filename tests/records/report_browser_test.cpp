// The report page in a real browser (Debian's chromium, headless, offline): for no run, one run,
// a mix of benches and the generated 100,000 runs, the page is drawn (its screenshot shows the
// page's colours, the bars' where there are bars) and the numbers of every figure are in the
// document the browser built from it: the stations worst first, the stations against their first
// failures and their lines, the stages, the FIFO warnings. Without chromium these tests are
// skipped; CI installs it.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <fstream>
#include <map>
#include <sstream>

#include "file_bytes.h"
#include "generated_records.h"
#include "headless_chromium.h"
#include "png_pixels.h"
#include "production_records.h"
#include "records/figure_text.h"
#include "records/outcome_names.h"
#include "records/report/board_sections.h"
#include "records/report/pin_map.h"
#include "records/report/report_charts.h"
#include "records/report/report_page.h"
#include "records/report/station_sections.h"
#include "records/sqlite/sqlite_record_store.h"
#include "records/tool/records_tool.h"
#include "sample_records.h"
#include "test_folder.h"
#include "text/exit_status.h"

namespace station::testing {
namespace {

constexpr std::uint32_t kPageBackground = 0xF3F5F7;
constexpr std::uint32_t kPassColour = 0x2E8540;
constexpr std::uint32_t kFailColour = 0xC8312F;
constexpr std::int64_t kMostPageBytes = 2 * 1024 * 1024;

// Text as the browser writes it back in a document: only `& < >` escaped.
std::string DomText(const std::string& text) {
  std::string escaped;
  for (const char ch : text) {
    if (ch == '&') {
      escaped += "&amp;";
    } else if (ch == '<') {
      escaped += "&lt;";
    } else if (ch == '>') {
      escaped += "&gt;";
    } else {
      escaped += ch;
    }
  }
  return escaped;
}

std::string Number(std::int64_t value) {
  return std::to_string(value);
}

// A cell of the page's tables as the browser keeps it.
std::string TextCell(const std::string& text) {
  std::string cell = "<td>";
  cell += DomText(text);
  cell += "</td>";
  return cell;
}

std::string NumberCell(const std::string& number) {
  std::string cell = "<td class=\"n\">";
  cell += number;
  cell += "</td>";
  return cell;
}

std::string Row(const std::vector<std::string>& cells) {
  std::string row = "<tr>";
  for (const std::string& cell : cells) row += cell;
  row += "</tr>";
  return row;
}

// A name, then its runs, passes, fails and yield.
std::string YieldRow(const std::string& name, const records::YieldFigures& figures) {
  return Row({TextCell(name), NumberCell(Number(figures.runs)), NumberCell(Number(figures.passes)),
              NumberCell(Number(figures.fails)), NumberCell(records::YieldText(figures))});
}

// Without printing the whole document for each text missing from it.
void ExpectIn(const std::string& dom, const std::string& text) {
  EXPECT_NE(dom.find(text), std::string::npos) << "not in the page as built: " << text;
}

// The rows of the tables of the page's section `id`, each as its cells' texts (heading rows
// too), as the browser built them.
using TableRows = std::vector<std::vector<std::string>>;
TableRows RowsOf(const std::string& dom, const std::string& id) {
  TableRows rows;
  const auto start = dom.find("<section id=\"" + id + "\"");
  if (start == std::string::npos) return rows;
  const auto end = dom.find("</section>", start);
  for (auto row = dom.find("<tr>", start); row < end; row = dom.find("<tr>", row + 1)) {
    const auto rowEnd = dom.find("</tr>", row);
    std::vector<std::string> cells;
    for (auto cell = dom.find("<t", row + 4); cell < rowEnd; cell = dom.find("<t", cell + 1)) {
      const auto open = dom.find('>', cell);
      const auto close = dom.find("</t", open);
      cells.push_back(dom.substr(open + 1, close - open - 1));
      cell = close + 1;
    }
    rows.push_back(std::move(cells));
  }
  return rows;
}

// The row that starts with `first` and `second`, or none.
std::vector<std::string> RowOf(const TableRows& rows, const std::string& first,
                               const std::string& second = {}) {
  for (const auto& row : rows) {
    if (!row.empty() && row[0] == DomText(first) &&
        (second.empty() || (row.size() > 1 && row[1] == DomText(second)))) {
      return row;
    }
  }
  return {};
}

// Per station, runs per key as the page names the key.
std::map<std::string, std::map<std::string, std::int64_t>> PerStation(
    const std::vector<records::StationFigures>& figures,
    std::string (*name)(const records::StationFigures&)) {
  std::map<std::string, std::map<std::string, std::int64_t>> runs;
  for (const auto& figure : figures) runs[figure.station][name(figure)] += figure.figures.runs;
  return runs;
}

// A table of stations against keys: each named key's cell, the rest in "all others", the
// station's own figure after its name.
void ExpectStationTable(const TableRows& rows, const std::vector<records::GroupFigures>& stations,
                        const std::map<std::string, std::map<std::string, std::int64_t>>& runs,
                        std::int64_t records::YieldFigures::*own) {
  ASSERT_FALSE(rows.empty());
  const std::vector<std::string>& heading = rows.front();
  for (const records::GroupFigures& station : stations) {
    const std::vector<std::string> row = RowOf(rows, station.group);
    ASSERT_EQ(row.size(), heading.size()) << station.group;
    EXPECT_EQ(row[1], Number(station.figures.*own)) << station.group;
    std::map<std::string, std::int64_t> left;
    if (runs.count(station.group) != 0) left = runs.at(station.group);
    for (std::size_t column = 2; column < heading.size(); ++column) {
      if (heading[column] == "all others") {
        std::int64_t others = 0;
        for (const auto& [key, count] : left) others += count;
        EXPECT_EQ(row[column], Number(others)) << station.group;
        continue;
      }
      std::int64_t count = 0;
      for (auto at = left.begin(); at != left.end(); ++at) {
        if (DomText(at->first) != heading[column]) continue;
        count = at->second;
        left.erase(at);
        break;
      }
      EXPECT_EQ(row[column], Number(count)) << station.group << ", " << heading[column];
    }
  }
}

// Where a case's records come from.
enum class Records {
  None,       // a records file without a run
  One,        // one passing run
  Mix,        // benches of two stations and two products, failures of each kind, outside text
  Generated,  // the generated 100,000 runs
  Boards,     // the hand-counted production boards
};

struct BrowserCase {
  const char* name;
  Records records;
  bool bars;   // the day chart has bars in the pass colour
  bool fails;  // and in the fail colour
};

std::vector<records::RunRecord> MixedRecords() {
  records::RunRecord other = StuckLineRecord("2026-12-16T10:00:00.000Z");
  other.identity.host = "bench-7 <b>&\"'";
  other.outcome.uut.productId = 0x6A41;
  other.outcome.stages[2].name = "</td><script>document.body.dataset.pwned=1</script>";
  records::RunRecord unplugged = PassingRecord("2026-12-14T07:00:00.000Z");
  unplugged.outcome.verdict = RunVerdict::Fail;
  unplugged.outcome.ending = RunEnding::Disconnection;
  unplugged.outcome.uut.productId.reset();
  unplugged.outcome.stages.resize(2);
  // Unplugged in the stage it failed: a disconnection all the same.
  records::RunRecord unpluggedInStage = StuckLineRecord("2026-12-15T12:00:00.000Z");
  unpluggedInStage.identity.host = "bench-9";
  unpluggedInStage.outcome.ending = RunEnding::Disconnection;
  unpluggedInStage.outcome.stages.resize(3);
  return {PassingRecord(),  StuckLineRecord(),
          FastDioRecord(),  other,
          unplugged,        PassingRecord("2026-12-16T11:00:00.000Z"),
          unpluggedInStage, HeldLineRecord()};
}

// The sections that compare stations, the Pareto, the stages and the FIFO warnings, against the
// store's own figures.
void ExpectStationSections(records::SqliteRecordStore& store, const std::string& dom,
                           const std::vector<records::GroupFigures>& stations) {
  const auto days = store.ByStationAnd({}, records::StationSplit::Day);
  const auto failures = store.ByStationAnd({}, records::StationSplit::FirstFailure);
  const auto lineRuns = store.ByStationAnd({}, records::StationSplit::Line);
  const auto fifo = store.ByStationAnd({}, records::StationSplit::FifoCheck);
  const auto stages = store.ByStage({});
  ASSERT_TRUE(days.value && failures.value && lineRuns.value && fifo.value && stages.value);

  // The Pareto: each first failure once, a disconnection named so.
  std::map<std::string, std::int64_t> firsts;
  for (const auto& failure : *failures.value) {
    firsts[records::FirstFailureName(failure)] += failure.figures.runs;
  }
  const TableRows pareto = RowsOf(dom, "failures");
  for (const auto& [name, runs] : firsts) {
    const auto row = RowOf(pareto, name);
    ASSERT_GE(row.size(), 2u) << name;
    EXPECT_EQ(row[1], Number(runs)) << name;
  }

  if (stations.size() > 1) {
    // Worst first: no station's yield above the next one's.
    const TableRows ranked = RowsOf(dom, "stations");
    std::vector<records::YieldFigures> order;
    for (const auto& row : ranked) {
      for (const records::GroupFigures& station : stations) {
        if (row.size() == 5 && row[0] == DomText(station.group)) order.push_back(station.figures);
      }
    }
    ASSERT_EQ(order.size(), stations.size());
    for (std::size_t i = 1; i < order.size(); ++i) {
      EXPECT_LE(order[i - 1].passes * order[i].runs, order[i].passes * order[i - 1].runs) << i;
    }
    for (const auto& day : *days.value) {
      EXPECT_EQ(RowOf(ranked, day.station, day.key),
                (std::vector<std::string>{DomText(day.station), day.key, Number(day.figures.runs),
                                          Number(day.figures.passes), Number(day.figures.fails),
                                          records::YieldText(day.figures)}));
    }
    ExpectStationTable(RowsOf(dom, "station-failures"), stations,
                       PerStation(*failures.value, records::FirstFailureName),
                       &records::YieldFigures::fails);
    if (!lineRuns.value->empty()) {
      ExpectStationTable(RowsOf(dom, "station-lines"), stations,
                         PerStation(*lineRuns.value, records::LineName),
                         &records::YieldFigures::runs);
    }
  }

  const TableRows stageRows = RowsOf(dom, "stages");
  for (const records::StageFigures& stage : *stages.value) {
    const auto row = RowOf(stageRows, stage.stage);
    ASSERT_GE(row.size(), 4u) << stage.stage;
    EXPECT_EQ(
        std::vector<std::string>(row.begin() + 1, row.begin() + 4),
        (std::vector<std::string>{Number(stage.ran), Number(stage.fails), Number(stage.warnings)}))
        << stage.stage;
  }

  const TableRows fifoRows = RowsOf(dom, "fifo");
  std::int64_t warnings = 0;
  for (const auto& check : *fifo.value) {
    warnings += check.figures.fails;
    const auto row = RowOf(fifoRows, check.station, check.key);
    ASSERT_GE(row.size(), 4u) << check.station << " " << check.key;
    EXPECT_EQ(row[2], Number(check.figures.runs));
    EXPECT_EQ(row[3], Number(check.figures.fails));
  }
  std::string tile = "<span class=\"value\">";
  tile += Number(warnings);
  tile += "</span><span class=\"name\">FIFO warnings";
  ExpectIn(dom, tile);
}

// The boards' section and the rule in the footer, with the hand-counted figures; neither without
// production runs.
void ExpectBoards(const std::string& dom, Records records, records::RecordStore& store) {
  const TableRows rows = RowsOf(dom, "boards");
  if (records != Records::Boards && records != Records::Generated) {
    EXPECT_TRUE(rows.empty());
    EXPECT_EQ(dom.find("board-rule"), std::string::npos);
    return;
  }
  ExpectIn(dom, DomText(records::kBoardRule));
  if (records == Records::Generated) {
    // Every run a production run: 60,000 boards, the runs beyond them retests.
    const auto boards = store.Boards({});
    ASSERT_TRUE(boards.value) << boards.error;
    EXPECT_EQ(boards.value->boards, kGeneratedBoards);
    EXPECT_EQ(boards.value->retests, kGeneratedRuns - kGeneratedBoards);
    std::string summary = "(";
    summary += Number(boards.value->firstPassed);
    summary += " of 60000 boards), final yield <b>";
    ExpectIn(dom, summary);
    ExpectIn(dom, "boards), retests <b>40000</b>");
    return;
  }
  ExpectIn(dom,
           "First-pass yield <b>33.3%</b> (2 of 6 boards), final yield <b>66.7%</b> (4 of 6 "
           "boards), retests <b>5</b>");
  for (const records::BoardGroupFigures& day : BoardsPerDay()) {
    const records::BoardFigures& boards = day.figures;
    const records::YieldFigures first{boards.boards, boards.firstPassed,
                                      boards.boards - boards.firstPassed};
    const records::YieldFigures final{boards.boards, boards.finallyPassed,
                                      boards.boards - boards.finallyPassed};
    EXPECT_EQ(RowOf(rows, day.group),
              (std::vector<std::string>{day.group, Number(boards.boards), records::YieldText(first),
                                        Number(boards.firstPassed), records::YieldText(final),
                                        Number(boards.finallyPassed), Number(boards.retests)}));
  }
  for (const records::BoardHistory& board : MostRetestedTwo()) {
    EXPECT_EQ(
        RowOf(rows, board.serial),
        (std::vector<std::string>{board.serial, Number(board.runs), board.firstStarted,
                                  std::string(records::Name(board.first)), board.latestStarted,
                                  std::string(records::Name(board.latest))}));
  }
  ExpectIn(dom, DomText(records::kBoardRule));
}

class ReportInBrowserTest : public ::testing::TestWithParam<BrowserCase> {
 protected:
  void SetUp() override {
    chromium_ = HeadlessChromium::Find(STATION_BROWSER_PROFILES);
    if (!chromium_) GTEST_SKIP() << "chromium is not installed (apt-get install chromium)";
  }

  // The records file of the case.
  std::filesystem::path RecordsFile() {
    if (GetParam().records == Records::Generated) {
      const auto made = GeneratedRecordsFile();
      EXPECT_TRUE(made.value) << made.error;
      return made.value.value_or("");
    }
    const auto file = folder_ / "records.sqlite";
    records::SqliteRecordStore store(file, records::OpenMode::ReadWrite);
    std::vector<records::RunRecord> saved;
    if (GetParam().records == Records::One) saved = {PassingRecord()};
    if (GetParam().records == Records::Mix) saved = MixedRecords();
    if (GetParam().records == Records::Boards) saved = ProductionRecords();
    // Saving no record makes a records file without a run.
    EXPECT_TRUE(store.SaveAll(saved).value);
    return file;
  }

  TempFolder folder_;
  std::optional<HeadlessChromium> chromium_;
};

TEST_P(ReportInBrowserTest, DrawsThePageAndItsNumbers) {
  const auto db = RecordsFile();
  ASSERT_FALSE(db.empty());
  const auto page = folder_ / "report.html";
  std::ostringstream out;
  std::ostringstream err;
  ASSERT_EQ(records::RunRecordsTool({"report", "--html", page.string()}, db.string(), out, err),
            kExitDone)
      << err.str();
  EXPECT_LE(static_cast<std::int64_t>(std::filesystem::file_size(page)), kMostPageBytes);

  // The figures the page must show, from the store itself.
  records::SqliteRecordStore store(db, records::OpenMode::ReadOnly);
  const auto days = store.ByGroup({}, records::YieldGrouping::Day);
  const auto lines = store.ByLine({});
  ASSERT_TRUE(days.value && lines.value);

  const auto stations = store.ByGroup({}, records::YieldGrouping::Host);
  const auto failures = store.ByFailure({});
  ASSERT_TRUE(stations.value && failures.value);

  std::string error;
  const auto dom = chromium_->DomOf(page, error);
  ASSERT_TRUE(dom) << error;
  records::YieldFigures totals;
  for (const records::GroupFigures& day : *days.value) {
    totals.runs += day.figures.runs;
    totals.passes += day.figures.passes;
    totals.fails += day.figures.fails;
    ExpectIn(*dom, YieldRow(day.group, day.figures));
    std::string title = "<title>";
    title += day.group;
    title += ": ";
    title += records::YieldSentence(day.figures);
    ExpectIn(*dom, title);
  }
  for (const auto& [name, value] :
       {std::pair{"runs", totals.runs}, {"passes", totals.passes}, {"fails", totals.fails}}) {
    std::string tile = "<span class=\"value\">";
    tile += Number(value);
    tile += "</span><span class=\"name\">";
    tile += name;
    ExpectIn(*dom, tile);
  }
  const auto lineRuns = store.ByStationAnd({}, records::StationSplit::Line);
  ASSERT_TRUE(lineRuns.value);
  if (totals.runs > 0) {
    for (int line = 0; line < static_cast<int>(lines.value->size()); ++line) {
      const records::LineFigures& figures = (*lines.value)[static_cast<std::size_t>(line)];
      std::int64_t runs = 0;
      for (const auto& each : *lineRuns.value) {
        if (each.key == Number(line)) runs += each.figures.runs;
      }
      ExpectIn(*dom,
               Row({NumberCell(Number(line)), TextCell(records::PortPin(line)),
                    NumberCell(Number(figures.stuckHigh)), NumberCell(Number(figures.stuckLow)),
                    NumberCell(Number(figures.complex)), NumberCell(Number(figures.held)),
                    NumberCell(Number(figures.fastDio)), NumberCell(Number(runs))}));
    }
  }
  if (stations.value->size() > 1) {
    for (const records::GroupFigures& station : *stations.value) {
      ExpectIn(*dom, YieldRow(station.group, station.figures));
    }
  }
  for (std::size_t i = 0; i < failures.value->size() && i < records::kReportFailureKinds; ++i) {
    const records::FailureFigures& failure = (*failures.value)[i];
    ExpectIn(*dom,
             Row({TextCell(records::FailureText(failure)), NumberCell(Number(failure.runs))}));
  }
  ExpectStationSections(store, *dom, *stations.value);
  ExpectBoards(*dom, GetParam().records, store);

  // Outside text stayed text: no element was made of it, no script ran.
  for (const char* markup : {"<script", "data-pwned", "<b>&amp;"}) {
    EXPECT_EQ(dom->find(markup), std::string::npos) << markup;
  }

  const auto png = folder_ / "report.png";
  ASSERT_TRUE(chromium_->Screenshot(page, png, 1280, 1600, error)) << error;
  const auto pixels = ReadPng(FileBytes(png), error);
  ASSERT_TRUE(pixels) << error;
  EXPECT_EQ(pixels->width, 1280);
  EXPECT_GT(PixelsNear(*pixels, kPageBackground, 2), 0) << "the page's own background";
  EXPECT_GT(ColourCount(*pixels), 8u) << "text and panels on the background";
  if (GetParam().bars) {
    EXPECT_GT(PixelsNear(*pixels, kPassColour, 3), 100);
  }
  if (GetParam().fails) {
    EXPECT_GT(PixelsNear(*pixels, kFailColour, 3), 100);
  }
}

const BrowserCase kBrowserCases[] = {
    {"NoRun", Records::None, false, false},
    {"OneRun", Records::One, true, false},
    {"MixOfBenches", Records::Mix, true, true},
    {"HundredThousandRuns", Records::Generated, true, true},
    {"ProductionBoards", Records::Boards, true, true},
};

INSTANTIATE_TEST_SUITE_P(Report, ReportInBrowserTest, ::testing::ValuesIn(kBrowserCases),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace station::testing
