// The records tool's commands on a small database: what each prints and its exit status.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <sstream>

#include "records/record_json.h"
#include "records/sqlite/sqlite_record_store.h"
#include "records/tool/records_tool.h"
#include "sample_records.h"
#include "test_folder.h"
#include "text/exit_status.h"

namespace station::testing {
namespace {

using ::testing::HasSubstr;
using ::testing::IsEmpty;
using ::testing::StartsWith;

struct ToolRun {
  int status = -1;
  std::string out;
  std::string err;
};

// Three runs: a pass and a stuck line on the 15th, a Fast DIO mismatch on the 16th.
class RecordsToolTest : public ::testing::Test {
 protected:
  RecordsToolTest() {
    records::SqliteRecordStore store(db, records::OpenMode::ReadWrite);
    for (const auto& record : {PassingRecord(), StuckLineRecord(), FastDioRecord()}) {
      EXPECT_TRUE(store.Save(record).value);
    }
  }

  ToolRun Run(std::vector<std::string> args) const {
    std::ostringstream out;
    std::ostringstream err;
    const int status = records::RunRecordsTool(args, db.string(), out, err);
    return ToolRun{status, out.str(), err.str()};
  }

  TempFolder folder;
  std::filesystem::path db = folder / "records.sqlite";
};

struct OutputCase {
  const char* name;
  std::vector<std::string> args;
  std::string out;  // exactly
};

class ToolOutputTest : public RecordsToolTest, public ::testing::WithParamInterface<OutputCase> {};

TEST_P(ToolOutputTest, PrintsExactly) {
  const ToolRun run = Run(GetParam().args);
  EXPECT_EQ(run.status, kExitDone) << run.err;
  EXPECT_THAT(run.err, IsEmpty());
  EXPECT_EQ(run.out, GetParam().out);
}

const OutputCase kOutputCases[] = {
    {"ListNewestFirst",
     {"list"},
     "3  2026-12-16T08:00:00.000Z  2.500 s  FAIL  completed  bench-3  simulated\n"
     "2  2026-12-15T10:00:00.000Z  2.500 s  FAIL  completed  bench-3  simulated\n"
     "1  2026-12-15T09:00:00.000Z  2.500 s  PASS  completed  bench-3  simulated\n"},
    {"ListFailsOfOneDay",
     {"list", "--verdict", "FAIL", "--since", "2026-12-15", "--until=2026-12-15"},
     "2  2026-12-15T10:00:00.000Z  2.500 s  FAIL  completed  bench-3  simulated\n"},
    {"ListUntilTheLastDayThereIs",
     {"list", "--until", "9999-12-31"},
     "3  2026-12-16T08:00:00.000Z  2.500 s  FAIL  completed  bench-3  simulated\n"
     "2  2026-12-15T10:00:00.000Z  2.500 s  FAIL  completed  bench-3  simulated\n"
     "1  2026-12-15T09:00:00.000Z  2.500 s  PASS  completed  bench-3  simulated\n"},
    {"ListSinceTheLastDayThereIs", {"list", "--since", "9999-12-31"}, ""},
    // A station's own file has no station column: its station is its host.
    {"ListOfAStationInAFile",
     {"list", "--station", "bench-3", "--limit", "1"},
     "3  2026-12-16T08:00:00.000Z  2.500 s  FAIL  completed  bench-3  simulated\n"},
    {"StatsOfAnotherStation",
     {"stats", "--station", "line2-a"},
     "Runs: 0\nPasses: 0\nFails: 0\nYield: -\n"},
    {"ListLimit",
     {"list", "--limit", "1"},
     "3  2026-12-16T08:00:00.000Z  2.500 s  FAIL  completed  bench-3  simulated\n"},
    {"StatsTotals", {"stats"}, "Runs: 3\nPasses: 1\nFails: 2\nYield: 33.3%\n"},
    {"StatsSince",
     {"stats", "--since", "2026-12-15T09:30:00+00:00"},
     "Runs: 2\nPasses: 0\nFails: 2\nYield: 0.0%\n"},
    {"StatsNone", {"stats", "--since", "2030-01-01"}, "Runs: 0\nPasses: 0\nFails: 0\nYield: -\n"},
    {"StatsByDay",
     {"stats", "--by", "day"},
     "Day         Runs    Passes  Fails   Yield\n"
     "2026-12-15  2       1       1       50.0%\n"
     "2026-12-16  1       0       1       0.0%\n"},
    {"StatsByStage",
     {"stats", "--by", "stage"},
     "Stage               Ran     Fails   Warnings\n"
     "Basic Config        3       0       0\n"
     "Stream open/close   3       0       0\n"
     "Slow DIO pass 1     3       1       0\n"
     "Slow DIO pass 2     3       1       0\n"
     "Fast DIO test 0     2       1       0\n"
     "FIFO check          1       0       1\n"},
    {"StatsByHost",
     {"stats", "--by", "host"},
     "Host        Runs    Passes  Fails   Yield\n"
     "bench-3     3       1       2       33.3%\n"},
    // A station's own file has no station column: its station is its host.
    {"StatsByStationInAFile",
     {"stats", "--by", "station"},
     "Station     Runs    Passes  Fails   Yield\n"
     "bench-3     3       1       2       33.3%\n"},
    {"StatsByProductOfOneDay",
     {"stats", "--by", "product", "--until", "2026-12-15"},
     "Product     Runs    Passes  Fails   Yield\n"
     "0x6A40      2       1       1       50.0%\n"},
    {"StatsByFailure",
     {"stats", "--by", "failure"},
     "Runs    First failure\n"
     "1       Fast DIO test 0, line 2\n"
     "1       Slow DIO pass 1, line 5\n"},
    {"StatsOfAVerdictAndHost",
     {"stats", "--verdict", "FAIL", "--host", "bench-3"},
     "Runs: 2\nPasses: 0\nFails: 2\nYield: 0.0%\n"},
    {"ListOfAnotherHost", {"list", "--host", "bench-4"}, ""},
    {"ListOfAProduct",
     {"list", "--product", "0x6a40", "--limit", "1"},
     "3  2026-12-16T08:00:00.000Z  2.500 s  FAIL  completed  bench-3  simulated\n"},
    {"ListOfAnUnknownProduct", {"list", "--product", "unknown"}, ""},
    {"ExportOfAnotherProduct",
     {"export", "--product", "27203", "--format", "csv"},
     "\xEF\xBB\xBFid,uuid,started,ended,duration_ms,host,station,program,version,simulated,"
     "scenario,"
     "reference_index,reference_product_id,uut_index,uut_product_id,check_dio_config,"
     "check_slow_dio,check_fifo_size,verbose_log,clock_mhz,selection,tests,overall,ending,"
     "ref_disconnected,uut_disconnected,lockup_threads,lockup_board,lockup_board_name,"
     "fifo_measured,fifo_expected,fifo_verdict,failed_stages,stages\r\n"},
};

INSTANTIATE_TEST_SUITE_P(Commands, ToolOutputTest, ::testing::ValuesIn(kOutputCases),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(RecordsToolTest, ShowPrintsTheRecordThenTheResultPaneExactly) {
  const ToolRun run = Run({"--db", db.string(), "show", "1"});
  ASSERT_EQ(run.status, kExitDone) << run.err;
  EXPECT_THAT(run.out, HasSubstr("Record: 1\nStarted: 2026-12-15T09:00:00.000Z\n"));
  EXPECT_THAT(run.out, HasSubstr("Reference board: index 0, product ID 0x6A43\n"));
  EXPECT_THAT(run.out, HasSubstr("Tests: listed 0, 1, 2, 3\n"));
  EXPECT_THAT(run.out, HasSubstr("Stage: Slow DIO pass 2: PASS\n"));
  // The sample's passes carry no held lines: as a record from before they were checked.
  EXPECT_THAT(run.out, HasSubstr("Slow DIO pass 1: 0 mismatches, stuck high 00000000, stuck low "
                                 "00000000, complex 00000000, held lines not checked\n"));
  EXPECT_THAT(run.out, HasSubstr("Detail pane: 1 lines\n"));
  const std::string pane =
      "----- result pane -----\nOverall: PASS\n\nBasic Config: \ncaf\xE9 \x80\n";
  ASSERT_GE(run.out.size(), pane.size());
  EXPECT_EQ(run.out.substr(run.out.size() - pane.size()), pane);
}

TEST_F(RecordsToolTest, ShowWithDetailPrintsTheRunsDetailLinesAfterThePane) {
  const ToolRun run = Run({"show", "1", "--detail"});
  ASSERT_EQ(run.status, kExitDone) << run.err;
  const std::string tail = "caf\xE9 \x80\n----- detail pane -----\n-------- Test 0 --------\n";
  ASSERT_GE(run.out.size(), tail.size());
  EXPECT_EQ(run.out.substr(run.out.size() - tail.size()), tail);
}

TEST_F(RecordsToolTest, HelpAfterACommandPrintsTheHelp) {
  for (const char* command : {"list", "stats", "export", "report", "show", "import"}) {
    const ToolRun run = Run({command, "--help"});
    EXPECT_EQ(run.status, kExitDone) << command;
    EXPECT_THAT(run.out, StartsWith("usage: fast-production-test-records")) << command;
    EXPECT_THAT(run.err, IsEmpty());
  }
}

TEST_F(RecordsToolTest, AnExportImportedElsewhereTwiceKeepsEachRecordOnce) {
  const ToolRun exported = Run({"export"});
  ASSERT_EQ(exported.status, kExitDone);
  const auto file = folder / "export.jsonl";
  { std::ofstream(file, std::ios::binary) << exported.out; }
  const auto other = folder / "other.sqlite";

  const ToolRun first = Run({"--db", other.string(), "import", file.string()});
  EXPECT_EQ(first.status, kExitDone) << first.err;
  EXPECT_THAT(first.out,
              HasSubstr("Imported 3 records into " + other.string() + " (0 already there)"));
  const ToolRun again = Run({"--db", other.string(), "import", file.string()});
  EXPECT_EQ(again.status, kExitDone) << again.err;
  EXPECT_THAT(again.out,
              HasSubstr("Imported 0 records into " + other.string() + " (3 already there)"));
  // And back into the file they came from: nothing doubled.
  const ToolRun home = Run({"import", file.string()});
  EXPECT_THAT(home.out, HasSubstr("(3 already there)"));

  // The same records, field for field (the record numbers are each file's own).
  const ToolRun reexported = Run({"--db", other.string(), "export"});
  EXPECT_EQ(reexported.out, exported.out);
  EXPECT_EQ(Run({"--db", other.string(), "stats", "--by", "line"}).out,
            Run({"stats", "--by", "line"}).out);
}

TEST_F(RecordsToolTest, AnImportNamesTheLinesThatAreNotRecordsAndTakesTheRest) {
  const ToolRun exported = Run({"export", "--limit=1"});
  const ToolRun one = Run({"export", "--verdict", "PASS"});
  const auto file = folder / "mixed.jsonl";
  { std::ofstream(file, std::ios::binary) << "{\"started\": 1}\n\n" << one.out << "not json\n"; }
  const auto other = folder / "other.sqlite";
  const ToolRun run = Run({"--db", other.string(), "import", file.string()});
  EXPECT_EQ(run.status, kExitFileProblem);
  EXPECT_THAT(run.err, HasSubstr("mixed.jsonl, line 1: not a record"));
  EXPECT_THAT(run.err, HasSubstr("mixed.jsonl, line 4: not a record"));
  EXPECT_THAT(run.out, HasSubstr("Imported 1 records"));
  EXPECT_EQ(exported.status, kExitUsage) << "--limit is list's alone";
}

// Lines that read as records but hold values no station writes: each refused with its line and
// the field, the good line after them imported.
TEST_F(RecordsToolTest, AnImportRefusesValuesThatAreNoRecordsWithTheirLine) {
  records::RunRecord record = FastDioRecord();
  record.identity.uuid = "0f1e2d3c-4b5a-4978-8695-a4b3c2d1e0f9";
  record.outcome.lockUp = {LockedThreads::Reader, 0, "REFERENCE"};
  const std::string good = records::RecordJson(record);
  const struct {
    std::string from;  // in the good line
    std::string to;
    std::string error;  // after "not a record: "
  } cases[] = {
      {"\"started\":\"2026-12-16T08:00:00.000Z\"", "\"started\":\"yesterday\"",
       "started: \"yesterday\" is not a UTC time as records keep it, such as "
       "2026-12-16T06:04:46.123Z"},
      {"\"started\":\"2026-12-16T08:00:00.000Z\"", "\"started\":\"2026-12-16\"",
       "started: \"2026-12-16\" is not a UTC time as records keep it, such as "
       "2026-12-16T06:04:46.123Z"},
      {"\"ended\":\"2026-12-16T08:00:02.500Z\"", "\"ended\":\"2026-02-30T08:00:02.500Z\"",
       "ended: \"2026-02-30T08:00:02.500Z\" is not a UTC time as records keep it, such as "
       "2026-12-16T06:04:46.123Z"},
      {"\"duration_ms\":2500", "\"duration_ms\":1e30",
       "duration_ms: 1e+30 is not a whole number from -9223372036854775808 to "
       "9223372036854775807"},
      {"\"duration_ms\":2500", "\"duration_ms\":-1",
       "duration_ms: -1 is not a run's length (0 to 86400000 ms, a day)"},
      {"\"duration_ms\":2500", "\"duration_ms\":86400001",
       "duration_ms: 86400001 is not a run's length (0 to 86400000 ms, a day)"},
      {"\"stuck_high\":0", "\"stuck_high\":4294967296",
       "stuck_high: 4294967296 is not a whole number from 0 to 4294967295"},
      {"\"held_low\":null,\"held_high\":null", "\"held_low\":-1,\"held_high\":0",
       "held_low: -1 is not a whole number from 0 to 4294967295"},
      {"\"high_mask\":4", "\"high_mask\":65540",
       "high_mask: 65540 is not a whole number from 0 to 65535"},
      {"\"measured_bytes\":8192", "\"measured_bytes\":8192.5",
       "measured_bytes: 8192.5 is not a whole number from -2147483648 to 2147483647"},
      {"\"measured_bytes\":8192", "\"measured_bytes\":-512",
       "fifo_check: -512 is not a number of bytes"},
      {"\"uut\":{\"index\":1", "\"uut\":{\"index\":32", "uut index: 32 is not a board (0 to 31)"},
      {"\"product_id\":\"0x6A40\"", "\"product_id\":\"0x100006A40\"",
       "product_id: \"0x100006A40\" is not a product ID such as 0x6A40"},
      {"\"clock_mhz\":1", "\"clock_mhz\":0", "clock_mhz: 0 is not a clock of the slider (1 to 40)"},
      {"\"tests\":[0,1,2,3]", "\"tests\":[0,1,1]",
       "tests: 1 is not a stream test (0 to 3, each once)"},
      {"\"pass\":2", "\"pass\":3", "slow_dio pass: 3 is not a Slow DIO pass (1 or 2)"},
      {"\"test\":0", "\"test\":4", "fast_dio test: 4 is not a stream test (0 to 3)"},
      {"\"board\":0", "\"board\":4294967294", "lock_up board: 4294967294 is not a board (0 to 31)"},
      {"\"overall\":\"FAIL\"", "\"overall\":\"MAYBE\"", "overall: \"MAYBE\" is not known"},
      {"\"uuid\":\"0f1e2d3c-4b5a-4978-8695-a4b3c2d1e0f9\"", "\"uuid\":\"not-a-uuid\"",
       "uuid: \"not-a-uuid\" is not a UUID (8-4-4-4-12 hexadecimal digits)"},
  };
  const auto file = folder / "edited.jsonl";
  std::string expected;
  {
    std::ofstream out(file, std::ios::binary);
    int number = 0;
    for (const auto& c : cases) {
      std::string line = good;
      const auto at = line.find(c.from);
      ASSERT_NE(at, std::string::npos) << c.from;
      line.replace(at, c.from.size(), c.to);
      out << line << '\n';
      // Appended in steps: GCC 12 at -O3 misreads a literal plus a temporary (-Wrestrict).
      expected += "fast-production-test-records: ";
      expected += file.string();
      expected += ", line ";
      expected += std::to_string(++number);
      expected += ": not a record: " + c.error + "\n";
    }
    out << good << '\n';
  }
  const auto other = folder / "other.sqlite";
  const ToolRun run = Run({"--db", other.string(), "import", file.string()});
  EXPECT_EQ(run.status, kExitFileProblem);
  EXPECT_EQ(run.err, expected);
  std::string summary = "Imported 1 records into ";
  summary += other.string();
  summary += " (0 already there, ";
  summary += std::to_string(std::size(cases));
  summary += " lines not records)";
  EXPECT_THAT(run.out, HasSubstr(summary));
}

TEST_F(RecordsToolTest, ADamagedFileSaysWhereTheStationWentOn) {
  const auto damaged = folder / "damaged.sqlite";
  { std::ofstream(damaged) << std::string(4096, 'x'); }
  std::filesystem::copy_file(db, folder / "damaged.1.sqlite");
  const ToolRun run = Run({"--db", damaged.string(), "stats"});
  EXPECT_EQ(run.status, kExitFileProblem);
  EXPECT_THAT(run.err, HasSubstr("file is not a database"));
  EXPECT_THAT(run.err,
              HasSubstr("went on in " + (folder / "damaged.1.sqlite").string() +
                        " (read it with --db " + (folder / "damaged.1.sqlite").string() + ")"));
  EXPECT_EQ(std::count(run.err.begin(), run.err.end(), '\n'), 1);

  // A file that still reads, with records after it elsewhere: the records, and a note.
  std::filesystem::copy_file(db, folder / "records.1.sqlite");
  const ToolRun listed = Run({"list"});
  EXPECT_EQ(listed.status, kExitDone);
  EXPECT_EQ(std::count(listed.out.begin(), listed.out.end(), '\n'), 3);
  EXPECT_THAT(listed.err,
              HasSubstr("note: records after " + db.string() + " was found damaged are in " +
                        (folder / "records.1.sqlite").string()));
}

TEST_F(RecordsToolTest, ByLineCountsStuckRunsAndFastDioTestsPerLine) {
  const ToolRun run = Run({"stats", "--by", "line"});
  ASSERT_EQ(run.status, kExitDone);
  std::istringstream lines(run.out);
  std::vector<std::string> rows;
  for (std::string line; std::getline(lines, line);) rows.push_back(line);
  ASSERT_EQ(rows.size(), 33u);
  EXPECT_EQ(rows[0], "Line  Stuck high  Stuck low   Complex     Held        Fast DIO");
  EXPECT_EQ(rows[1 + 2], "2     0           0           0           0           1");
  EXPECT_EQ(rows[1 + 5], "5     0           1           0           0           0");
  EXPECT_EQ(rows[1 + 30], "30    0           0           1           0           0");
  EXPECT_EQ(rows[1 + 0], "0     0           0           0           0           0");
}

// A record saved late (a station's clock, an import) of a run older than the others: newest and
// oldest are by the run's time.
TEST_F(RecordsToolTest, NewestAndOldestAreByTheRunsTime) {
  {
    records::SqliteRecordStore store(db, records::OpenMode::ReadWrite);
    ASSERT_TRUE(store.Save(StuckLineRecord("2026-12-14T12:00:00.000Z")).value);
  }
  const ToolRun listed = Run({"list", "--verdict", "FAIL"});
  EXPECT_EQ(listed.out,
            "3  2026-12-16T08:00:00.000Z  2.500 s  FAIL  completed  bench-3  simulated\n"
            "2  2026-12-15T10:00:00.000Z  2.500 s  FAIL  completed  bench-3  simulated\n"
            "4  2026-12-14T12:00:00.000Z  2.500 s  FAIL  completed  bench-3  simulated\n");
  const ToolRun exported = Run({"export"});
  EXPECT_THAT(exported.out, StartsWith("{\"id\":4,"));
}

TEST_F(RecordsToolTest, ExportsOneJsonObjectOrCsvRowPerRecord) {
  const ToolRun jsonl = Run({"export"});
  ASSERT_EQ(jsonl.status, kExitDone);
  EXPECT_EQ(std::count(jsonl.out.begin(), jsonl.out.end(), '\n'), 3);
  EXPECT_THAT(jsonl.out, StartsWith("{\"id\":1,\"uuid\":\""));
  EXPECT_THAT(jsonl.out, HasSubstr("\",\"started\":\"2026-12-15T09:00:00.000Z\""));

  const ToolRun csv = Run({"export", "--format", "csv", "--until", "2026-12-15T09:00:00Z"});
  ASSERT_EQ(csv.status, kExitDone);
  EXPECT_EQ(std::count(csv.out.begin(), csv.out.end(), '\n'), 2);
  EXPECT_THAT(csv.out, HasSubstr(",2026-12-15T09:00:00.000Z,2026-12-15T09:00:02.500Z,2500,"
                                 "bench-3,,fast-production-test-sim,0.9.4.12,1,good-bench.json,0,"
                                 "0x6A43,1,0x6A40,1,1,0,0,1,listed,0 1 2 3,PASS,completed,0,0,none"
                                 ",,,,,,,Basic Config: PASS; Stream open/close: PASS; Slow DIO "
                                 "pass 1: PASS; Slow DIO pass 2: PASS; Fast DIO test 0: PASS\r\n"));
  EXPECT_THAT(csv.out, StartsWith("\xEF\xBB\xBFid,uuid,started,"));
}

struct RefusalCase {
  const char* name;
  std::vector<std::string> args;
  int status;
  const char* err;  // a part of the one line on standard error
};

class ToolRefusalTest : public RecordsToolTest,
                        public ::testing::WithParamInterface<RefusalCase> {};

TEST_P(ToolRefusalTest, OneLineAndItsStatus) {
  std::vector<std::string> args = GetParam().args;
  for (std::string& arg : args) {
    if (arg == "$FOLDER") arg = folder.path().string();
    if (arg == "$MISSING") arg = (folder / "missing.sqlite").string();
    if (arg == "$TEXT") {
      arg = (folder / "notes.txt").string();
      std::ofstream(arg) << "not a database, but long enough to have a header of sorts.\n";
    }
  }
  const ToolRun run = Run(args);
  EXPECT_EQ(run.status, GetParam().status);
  EXPECT_THAT(run.out, IsEmpty());
  EXPECT_THAT(run.err, HasSubstr(GetParam().err));
  EXPECT_EQ(std::count(run.err.begin(), run.err.end(), '\n'), 1) << run.err;
}

const RefusalCase kRefusalCases[] = {
    {"NoCommand", {}, kExitUsage, "a command is needed"},
    {"UnknownCommand", {"delete"}, kExitUsage, "unknown command \"delete\""},
    {"BadDate", {"list", "--since", "2026-02-30"}, kExitUsage, "--since: \"2026-02-30\""},
    {"BadVerdict", {"list", "--verdict", "pass"}, kExitUsage, "not PASS or FAIL"},
    {"BadLimit", {"list", "--limit", "0"}, kExitUsage, "--limit"},
    {"OptionOfAnotherCommand", {"stats", "--limit", "2"}, kExitUsage, "unexpected argument"},
    {"BadGrouping", {"stats", "--by", "week"}, kExitUsage, "not day, stage, line"},
    {"BadFormat", {"export", "--format", "xml"}, kExitUsage, "not csv or jsonl"},
    {"MissingValue", {"list", "--limit"}, kExitUsage, "--limit needs a value"},
    {"ShowWithoutNumber", {"show"}, kExitUsage, "one record number"},
    {"ShowBadNumber", {"show", "x1"}, kExitUsage, "not a record number"},
    {"DbWithoutValue", {"--db"}, kExitUsage, "--db needs a value"},
    {"DbGivenAnOption",
     {"--db", "--server", "x", "list"},
     kExitUsage,
     "--db needs a value, not the option \"--server\""},
    {"ValueGivenAnOption",
     {"list", "--host", "--limit", "2"},
     kExitUsage,
     "--host needs a value, not the option \"--limit\""},
    {"DbTwice", {"--db", "a.sqlite", "--db=b.sqlite", "list"}, kExitUsage, "--db is given twice"},
    {"ShowSixteenDigits",
     {"show", "1234567890123456"},
     kExitFileProblem,
     "no record 1234567890123456"},
    {"ShowBeyond64Bits", {"show", "99999999999999999999"}, kExitUsage, "not a record number"},
    {"ShowOtherOption", {"show", "1", "--limit", "2"}, kExitUsage, "--detail"},
    {"BadProduct", {"list", "--product", "0xZZ"}, kExitUsage, "--product: \"0xZZ\""},
    {"ImportWithoutFile", {"import"}, kExitUsage, "import takes one file"},
    {"ImportMissingFile", {"import", "$MISSING"}, kExitFileProblem, "cannot be read"},
    {"NoSuchRecord", {"show", "99"}, kExitFileProblem, "no record 99"},
    {"MissingFile", {"--db", "$MISSING", "list"}, kExitFileProblem, "no such file"},
    {"NotADatabase", {"--db", "$TEXT", "stats"}, kExitFileProblem, "file is not a database"},
    {"AFolder", {"--db", "$FOLDER", "export"}, kExitFileProblem, "a folder, not a file"},
};

INSTANTIATE_TEST_SUITE_P(BadInput, ToolRefusalTest, ::testing::ValuesIn(kRefusalCases),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace station::testing
