// The report page from a store, and the records tool's report command: what the page holds, that
// outside text cannot become markup, and that a page is written whole or not at all.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

#include "file_bytes.h"
#include "records/figure_text.h"
#include "records/report/first_failure.h"
#include "records/report/report_page.h"
#include "records/sqlite/sqlite_record_store.h"
#include "records/tool/records_tool.h"
#include "sample_records.h"
#include "test_folder.h"
#include "text/exit_status.h"

namespace station::testing {
namespace {

using ::testing::HasSubstr;
using ::testing::IsEmpty;
using ::testing::Not;

// A failing run whose host name and failing stage are markup, as outside text may be.
records::RunRecord HostileRecord() {
  records::RunRecord record = StuckLineRecord("2026-12-16T09:00:00.000Z");
  // The name holds the five characters with a meaning in HTML text and attributes, < > & " and ',
  // so one host tests all their escapes.
  record.identity.host = "<img src=x onerror=alert(1)>&\"'";
  // Stage 0 comes before the sample's failing Slow DIO stages, so this name becomes the run's
  // first failure and reaches the page.
  record.outcome.stages[0] = {"</td><script>alert(2)</script>", StageVerdict::Fail};
  return record;
}

class ReportPageTest : public ::testing::Test {
 protected:
  // Opens the store for this call alone, so the file is closed before Page() reads it; a second
  // call adds to the same file. A failed ASSERT leaves just this helper, and the test goes on.
  void Save(const std::vector<records::RunRecord>& records) {
    records::SqliteRecordStore store(db, records::OpenMode::ReadWrite);
    ASSERT_TRUE(store.SaveAll(records).value);
  }

  // Uses EXPECT because ASSERT cannot stand in a function that returns a value. On failure the
  // test is already marked failed and gets an empty page to go on with.
  std::string Page(const records::RecordFilter& filter = {}) {
    records::SqliteRecordStore store(db, records::OpenMode::ReadOnly);
    auto page = records::ReportPage(store, {filter, "records.sqlite", "2026-12-16T12:00:00.000Z"});
    EXPECT_TRUE(page.value) << page.error;
    return page.value.value_or("");
  }

  // Temporary files of a page left in the folder, or beside it (where a page named as the folder
  // itself would have had its own).
  std::vector<std::string> Partials() const {
    std::vector<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(folder.path().parent_path())) {
      const std::string name = entry.path().filename().string();
      // rfind at position 0 is a prefix test: beside a folder "abc" it finds "abc.partial", but
      // neither "abc" itself nor "abcd".
      if (name.rfind(folder.path().filename().string() + ".", 0) == 0) names.push_back(name);
    }
    for (const auto& entry : std::filesystem::recursive_directory_iterator(folder.path())) {
      const std::string name = entry.path().filename().string();
      if (name.find(".partial") != std::string::npos) names.push_back(name);
    }
    return names;
  }

  // Must stay above db, whose initializer uses it: members are built in the order they are
  // declared.
  TempFolder folder;
  std::filesystem::path db = folder / "records.sqlite";
};

TEST_F(ReportPageTest, IsSelfContained) {
  Save({PassingRecord(), StuckLineRecord(), FastDioRecord()});
  const std::string page = Page();
  // A plain text search cannot tell markup from text. HostileRecord() would fail here, since
  // escaping leaves the "src=" of its host name as it is.
  for (const char* fetch : {"<script", "<link", "src=", "href=", "url(", "@import", "<iframe"}) {
    EXPECT_THAT(page, Not(HasSubstr(fetch))) << fetch;
  }
  EXPECT_THAT(page, HasSubstr("<meta charset=\"utf-8\">"));
}

TEST_F(ReportPageTest, OutsideTextStaysText) {
  Save({PassingRecord(), HostileRecord()});
  const std::string page = Page();
  EXPECT_THAT(page, Not(HasSubstr("<img")));
  EXPECT_THAT(page, HasSubstr("&lt;img src=x onerror=alert(1)&gt;&amp;&quot;&#39;"));
  EXPECT_THAT(page, HasSubstr("&lt;/td&gt;&lt;script&gt;alert(2)&lt;/script&gt;"));
}

TEST_F(ReportPageTest, WithoutRunsSaysSoInEverySection) {
  Save({PassingRecord()});
  records::RecordFilter later;
  // Later than the sample's 2026 start, so the store holds a run but the filter leaves none.
  later.since = "2030-01-01T00:00:00.000Z";
  const std::string page = Page(later);
  EXPECT_THAT(page, HasSubstr("<span class=\"value\">0</span><span class=\"name\">runs</span>"));
  EXPECT_THAT(page, HasSubstr("<section id=\"days\"><h2>Yield per day</h2><p class=\"empty\">"));
  EXPECT_THAT(page, HasSubstr("<section id=\"lines\"><h2>Lines of the cable by port</h2><p "
                              "class=\"empty\">"));
  EXPECT_THAT(page, HasSubstr("Filters: <b>since 2030-01-01T00:00:00.000Z</b>"));
  EXPECT_THAT(page, Not(HasSubstr("<svg")));
}

TEST_F(ReportPageTest, ComparesStationsAndProductsOnlyWhenThereIsMoreThanOne) {
  Save({PassingRecord(), StuckLineRecord()});
  // Both runs so far are from bench-3 with product 0x6A40, so there is nothing to compare.
  EXPECT_THAT(Page(), Not(HasSubstr("id=\"stations\"")));
  EXPECT_THAT(Page(), Not(HasSubstr("id=\"products\"")));
  records::RunRecord other = FastDioRecord();
  other.identity.host = "bench-7";
  other.outcome.uut.productId = 0x6A41;
  // Adds a third run to the same file. bench-3 keeps its two runs, one passed, for 50.0%; the new
  // product has one failed run, for 0.0%.
  Save({other});
  const std::string page = Page();
  EXPECT_THAT(page, HasSubstr("<tr><td>bench-3</td><td class=\"n\">2</td><td class=\"n\">1</td>"
                              "<td class=\"n\">1</td><td class=\"n\">50.0%</td></tr>"));
  EXPECT_THAT(page, HasSubstr("<tr><td>0x6A41</td><td class=\"n\">1</td><td class=\"n\">0</td>"
                              "<td class=\"n\">1</td><td class=\"n\">0.0%</td></tr>"));
  EXPECT_THAT(page, HasSubstr("Stations: <b>bench-3, bench-7</b>"));
}

TEST_F(ReportPageTest, NamesTheFailuresMostFrequentFirstAndTheRecentOnesNewestFirst) {
  // Three of the four runs fail, and the shares are of those three: Slow DIO pass 1 has 2 of 3,
  // 67%, and Fast DIO test 0 has 1 of 3, 33%, which brings the cumulative share to 100%.
  Save({PassingRecord(), StuckLineRecord("2026-12-15T10:00:00.000Z"),
        StuckLineRecord("2026-12-15T11:00:00.000Z"), FastDioRecord()});
  const std::string page = Page();
  const auto slow = page.find(
      "<tr><td>Slow DIO pass 1</td><td class=\"n\">2</td>"
      "<td class=\"n\">67%</td><td class=\"n\">67%</td></tr>");
  const auto fast = page.find(
      "<tr><td>Fast DIO test 0</td><td class=\"n\">1</td>"
      "<td class=\"n\">33%</td><td class=\"n\">100%</td></tr>");
  // find gives npos, the largest value, for a missing row, so both rows must be known to exist
  // before their order means anything.
  ASSERT_NE(slow, std::string::npos);
  ASSERT_NE(fast, std::string::npos);
  EXPECT_LT(slow, fast);
  EXPECT_THAT(page, HasSubstr("<td>Slow DIO pass 1, line 5</td><td class=\"n\">2</td>"));
  const auto newest = page.find(
      "<td>2026-12-16T08:00:00.000Z</td><td>bench-3</td><td>0x6A40</td>"
      "<td>completed</td><td>Fast DIO test 0, line 2</td>");
  const auto older = page.find("<td>2026-12-15T11:00:00.000Z</td>");
  ASSERT_NE(newest, std::string::npos);
  EXPECT_LT(newest, older);
  EXPECT_THAT(page,
              HasSubstr("<tr><td class=\"n\">5</td><td>A5</td><td class=\"n\">0</td>"
                        "<td class=\"n\">2</td><td class=\"n\">0</td><td class=\"n\">0</td>"));
}

TEST_F(ReportPageTest, ListsNoFailedRunsForPassesOnly) {
  Save({PassingRecord(), StuckLineRecord()});
  records::RecordFilter passes;
  passes.verdict = RunVerdict::Pass;
  const std::string page = Page(passes);
  EXPECT_THAT(page, HasSubstr("<section id=\"recent\"><h2>Most recent failed runs</h2><p "
                              "class=\"empty\">"));
}

// The page names each recent run's first failure from its record; the Pareto has it from the
// store's SQL. Both must say the same.
TEST_F(ReportPageTest, FirstFailureOfARecordIsTheStoresFirstFailure) {
  records::RunRecord lockUp = FastDioRecord();
  lockUp.outcome.stages.back().verdict = StageVerdict::Pass;
  // Stage 4 is the Fast DIO test and the last stage the FIFO check. With both passed no stage is
  // at fault, so the first failure has to be found without a failing stage.
  lockUp.outcome.stages[4].verdict = StageVerdict::Pass;
  lockUp.outcome.ending = RunEnding::LockUp;
  records::RunRecord twice = FastDioRecord();
  // A second failing result for test 0, with other masks than the first one's 0x0004. The record's
  // code and the SQL must pick the same of the two.
  twice.outcome.fastDio.push_back({0, StageVerdict::Fail, 9, 0x0100, 0x0001});
  for (const records::RunRecord& record : {StuckLineRecord(), FastDioRecord(), lockUp, twice}) {
    // A folder for each record keeps the stores apart, so ByFailure() returns exactly one group,
    // the one to compare.
    TempFolder own;
    records::SqliteRecordStore store(own / "one.sqlite", records::OpenMode::ReadWrite);
    ASSERT_TRUE(store.Save(record).value);
    const auto failures = store.ByFailure({});
    ASSERT_TRUE(failures.value);
    ASSERT_EQ(failures.value->size(), 1u);
    EXPECT_EQ(records::FirstFailure(record), failures.value->front())
        << records::FailureText(failures.value->front());
  }
}

class ReportCommandTest : public ReportPageTest {
 protected:
  // Runs after the base fixture's members exist, so db is ready. ASSERT cannot be used in a
  // constructor, but it can inside Save().
  ReportCommandTest() { Save({PassingRecord(), StuckLineRecord()}); }

  // Runs the tool within the test process. The fixture's db is the default store, which a "--db"
  // in args replaces; err holds the messages of the latest run.
  int Run(std::vector<std::string> args) {
    std::ostringstream out;
    std::ostringstream errors;
    const int status = records::RunRecordsTool(args, db.string(), out, errors);
    err = errors.str();
    return status;
  }

  std::string err;
};

TEST_F(ReportCommandTest, WritesThePageWithTheFilters) {
  const auto page = folder / "report.html";
  EXPECT_EQ(Run({"report", "--html", page.string(), "--verdict", "FAIL"}), kExitDone);
  EXPECT_THAT(err, IsEmpty());
  const std::string html = FileBytes(page);
  EXPECT_THAT(html, HasSubstr("Filters: <b>verdict FAIL</b>"));
  EXPECT_THAT(html, HasSubstr("<span class=\"value\">1</span><span class=\"name\">runs</span>"));
  EXPECT_THAT(Partials(), IsEmpty());
}

struct RefusalCase {
  const char* name;
  std::vector<std::string> args;
  int status;
  std::string error;
};

// The base already derives from ::testing::Test, so the parameter comes through
// WithParamInterface; TestWithParam would bring in a second Test.
class ReportRefusalTest : public ReportCommandTest,
                          public ::testing::WithParamInterface<RefusalCase> {};

TEST_P(ReportRefusalTest, RefusesAndWritesNothing) {
  std::vector<std::string> args = GetParam().args;
  for (std::string& arg : args) {
    // The table is built before any folder exists, so its paths carry a placeholder. Cutting its 6
    // letters turns "FOLDER/r.html" into a file in the folder, and "FOLDER" into the folder
    // itself.
    if (arg.rfind("FOLDER", 0) == 0) arg = folder.path().string() + arg.substr(6);
  }
  EXPECT_EQ(Run(args), GetParam().status);
  EXPECT_THAT(err, HasSubstr(GetParam().error));
  EXPECT_FALSE(std::filesystem::exists(folder / "r.html"));
  EXPECT_THAT(Partials(), IsEmpty());
}

// Wrong arguments end with kExitUsage, and paths that cannot be read or written with
// kExitFileProblem. Each error is a part of the message, without the path that changes from run to
// run.
const RefusalCase kRefusals[] = {
    {"NoHtml", {"report"}, kExitUsage, "report needs --html FILE"},
    {"EmptyHtml", {"report", "--html", ""}, kExitUsage, "--html needs a file name"},
    {"Limit",
     {"report", "--html", "FOLDER/r.html", "--limit", "3"},
     kExitUsage,
     "unexpected argument \"--limit\""},
    {"MissingFolder",
     {"report", "--html", "FOLDER/missing/r.html"},
     kExitFileProblem,
     "cannot write "},
    {"AFolder", {"report", "--html", "FOLDER"}, kExitFileProblem, "cannot write "},
    {"MissingRecords",
     {"--db", "FOLDER/none.sqlite", "report", "--html", "FOLDER/r.html"},
     kExitFileProblem,
     "none.sqlite"},
};

INSTANTIATE_TEST_SUITE_P(Report, ReportRefusalTest, ::testing::ValuesIn(kRefusals),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(ReportCommandTest, AFailedWriteLeavesTheOlderPageWhole) {
  const auto page = folder / "report.html";
  ASSERT_EQ(Run({"report", "--html", page.string()}), kExitDone);
  const std::string before = FileBytes(page);
  // This run fails on its missing records file while --html names the finished page. Opening the
  // page for writing before the records were read would have emptied it.
  EXPECT_EQ(Run({"--db", (folder / "none.sqlite").string(), "report", "--html", page.string()}),
            kExitFileProblem);
  EXPECT_EQ(FileBytes(page), before);
}

}  // namespace
}  // namespace station::testing
