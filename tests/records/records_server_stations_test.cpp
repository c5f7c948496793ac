// Stations on a records server: each record carries the name its station forwards under, in
// list, show, the CSV, the JSONL and the report's recent failures; --station filters every
// command; and "newest" is the time the run started, not the order records reached the server.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <iterator>
#include <sstream>
#include <string>
#include <vector>

#include "records/record_uuid.h"
#include "records/server/postgres_record_store.h"
#include "records/tool/records_tool.h"
#include "records_server.h"
#include "sample_records.h"
#include "test_folder.h"
#include "text/exit_status.h"

namespace station::testing {
namespace {

using records::PostgresRecordStore;
using ::testing::HasSubstr;
using ::testing::Not;

// Runs the records tool in process against a fresh server database and checks its output for
// station names, filtering and order. Forward fills the database through PostgresRecordStore under
// a station's name, then Tool runs one command on it and captures status, output and errors. The
// expected texts hold literal record ids, which follow the order of saving, so the order of the
// Forward calls matters. One table of commands covers the naming and filtering, and a last test
// covers what counts as newest.
struct ToolRun {
  int status = -1;
  std::string out;
  std::string err;
};

// The search resumes one character after each hit, so overlapping matches count too: "aa" is found
// twice in "aaa".
std::size_t Count(const std::string& text, const std::string& part) {
  std::size_t count = 0;
  for (auto at = text.find(part); at != std::string::npos; at = text.find(part, at + 1)) ++count;
  return count;
}

class StationsTest : public ServerTest {
 protected:
  void SetUp() override {
    ServerTest::SetUp();
    // A skip in the base SetUp returns from that function only. Without this check, init would run
    // with an empty connection string.
    if (IsSkipped()) return;
    ASSERT_EQ(Tool({"init"}).status, kExitDone);
  }

  // Saved as `station` forwards it, in that order.
  void Forward(const std::string& station, std::vector<records::RunRecord> runs) {
    PostgresRecordStore store(database, {station});
    for (records::RunRecord& record : runs) {
      // The server keeps a record once per UUID, so each run gets a new one here and none is taken
      // for a resend of another.
      record.identity.uuid = records::NewUuid();
      const auto saved = store.Save(record);
      // A failure here ends Forward but not the test that called it.
      ASSERT_TRUE(saved.value) << saved.error;
    }
  }

  ToolRun Tool(std::vector<std::string> args) {
    // The server option goes in front of the command, so {"list"} becomes --server, the connection
    // string, list.
    args.insert(args.begin(), {"--server", database});
    std::ostringstream out;
    std::ostringstream err;
    const int status = records::RunRecordsTool(args, "unused.sqlite", out, err);
    return ToolRun{status, out.str(), err.str()};
  }
};

// An empty contains matches any output, but lacks must hold some text: every string contains the
// empty one, so the negated check would fail.
struct StationCase {
  const char* name;
  std::vector<std::string> args;
  int lines;             // of the output; -1: any number
  const char* contains;  // a part of it
  const char* lacks;     // a part it never holds
};

// Adds only the parameter to StationsTest, so the table's cases and the plain test below share the
// same setup and helpers.
class StationFilterTest : public StationsTest, public ::testing::WithParamInterface<StationCase> {};

TEST_P(StationFilterTest, NamesAndFiltersTheStations) {
  // These saves give ids 1 and 2 to line2-a and 3 to line2-b; the cases that name record 3 depend
  // on it.
  Forward("line2-a", {PassingRecord(), StuckLineRecord()});
  Forward("line2-b", {FastDioRecord()});
  const ToolRun run = Tool(GetParam().args);
  ASSERT_EQ(run.status, kExitDone) << run.err;
  EXPECT_EQ(run.err, "");
  if (GetParam().lines >= 0) {
    EXPECT_EQ(std::count(run.out.begin(), run.out.end(), '\n'), GetParam().lines) << run.out;
  }
  EXPECT_THAT(run.out, HasSubstr(GetParam().contains));
  EXPECT_THAT(run.out, Not(HasSubstr(GetParam().lacks)));
}

// Line counts include a heading where the format has one: the CSV of line2-b is a header and one
// row, while the JSONL of line2-a is just its two runs. In StatsByStation, one pass in two runs
// gives 50.0%. The List case also rules out "station bench-3", so a host name can't pass for a
// station's.
const StationCase kStationCases[] = {
    {"List",
     {"list"},
     3,
     "3  2026-12-16T08:00:00.000Z  2.500 s  FAIL  completed  bench-3  station line2-b  simulated\n",
     "station bench-3"},
    {"ListOfAStation", {"list", "--station", "line2-a"}, 2, "station line2-a", "line2-b"},
    {"ListOfAnotherStation", {"list", "--station", "line2-c"}, 0, "", "station"},
    {"Show", {"show", "3"}, -1, "Host: bench-3\nStation: line2-b\n", "line2-a"},
    {"Jsonl", {"export", "--station", "line2-a"}, 2, "\"station\":\"line2-a\"", "line2-b"},
    {"Csv",
     {"export", "--format", "csv", "--station", "line2-b"},
     2,
     ",2500,bench-3,line2-b,fast-production-test-sim,",
     "line2-a"},
    {"Stats", {"stats", "--station", "line2-b"}, 4, "Runs: 1\nPasses: 0\nFails: 1\n", "Runs: 3"},
    {"StatsByStation",
     {"stats", "--by", "station", "--station", "line2-a"},
     2,
     "line2-a     2       1       1       50.0%\n",
     "line2-b"},
};

// The names become part of the test names, so they must be unique and hold only letters, digits or
// underscores.
INSTANTIATE_TEST_SUITE_P(EveryCommand, StationFilterTest, ::testing::ValuesIn(kStationCases),
                         [](const auto& info) { return std::string(info.param.name); });

// After an outage, one station's backlog of older failures reaches the server after another
// station's newer ones: the newest are still the newer runs, the report's recent failures among
// them, each with its station's name.
TEST_F(StationsTest, NewestIsByTheRunsTimeNotByArrival) {
  std::vector<records::RunRecord> newer;
  // Minutes start at 10 so that to_string gives two digits without padding.
  for (int minute = 10; minute < 13; ++minute) {
    newer.push_back(StuckLineRecord("2026-12-16T09:" + std::to_string(minute) + ":00.000Z"));
  }
  std::vector<records::RunRecord> backlog;
  for (int minute = 10; minute < 35; ++minute) {
    backlog.push_back(StuckLineRecord("2026-12-15T09:" + std::to_string(minute) + ":00.000Z"));
  }
  // The newer runs are sent first and take ids 1 to 3, leaving 4 to 28 for the 25 older ones.
  // Ordering by id would therefore give the wrong answer in each check below.
  Forward("line2-b", newer);
  Forward("line2-a", backlog);

  const ToolRun listed = Tool({"list", "--verdict", "FAIL", "--limit", "3"});
  ASSERT_EQ(listed.status, kExitDone) << listed.err;
  EXPECT_EQ(listed.out,
            "3  2026-12-16T09:12:00.000Z  2.500 s  FAIL  completed  bench-3  station line2-b  "
            "simulated\n"
            "2  2026-12-16T09:11:00.000Z  2.500 s  FAIL  completed  bench-3  station line2-b  "
            "simulated\n"
            "1  2026-12-16T09:10:00.000Z  2.500 s  FAIL  completed  bench-3  station line2-b  "
            "simulated\n");

  const ToolRun exported = Tool({"export", "--format", "csv"});
  ASSERT_EQ(exported.status, kExitDone) << exported.err;
  // Skips the header row and its two-character line end, to land on the first record's id.
  const auto firstRow = exported.out.find("\r\n") + 2;
  // Id 4 is the backlog's first run, at 09:10 on the 15th, the earliest start of all.
  EXPECT_EQ(exported.out.substr(firstRow, 2), "4,") << "the oldest run first, not the first sent";

  TempFolder folder;
  const std::string page = (folder / "report.html").string();
  ASSERT_EQ(Tool({"report", "--html", page}).status, kExitDone);
  std::ifstream in(page);
  const std::string html(std::istreambuf_iterator<char>(in), {});
  const auto recent = html.find("id=\"recent\"");
  ASSERT_NE(recent, std::string::npos);
  // Only the text up to the section's end is searched, so station names elsewhere on the page
  // don't add to the counts.
  const std::string section = html.substr(recent, html.find("</section>", recent) - recent);
  EXPECT_EQ(Count(section, "line2-b"), 3u);
  // The section shows 20 of the 28 failures: the 3 newer ones, then 17 of the backlog's 25.
  EXPECT_EQ(Count(section, "line2-a"), 17u);
  EXPECT_THAT(section, HasSubstr("2026-12-16T09:12:00.000Z"));
}

}  // namespace
}  // namespace station::testing
