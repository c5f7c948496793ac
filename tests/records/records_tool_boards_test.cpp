// The records tool on the hand-counted production records: the boards' lines after the run yield,
// per day, of one board, and one board's history.
#include <gtest/gtest.h>

#include <sstream>

#include "production_records.h"
#include "records/sqlite/sqlite_record_store.h"
#include "records/tool/records_tool.h"
#include "test_folder.h"
#include "text/exit_status.h"

namespace station::testing {
namespace {

struct BoardsOutputCase {
  const char* name;
  std::vector<std::string> args;
  std::string out;  // exactly
};

class ToolBoardsTest : public ::testing::TestWithParam<BoardsOutputCase> {
 protected:
  ToolBoardsTest() {
    records::SqliteRecordStore store(db, records::OpenMode::ReadWrite);
    for (const auto& record : ProductionRecords()) EXPECT_TRUE(store.Save(record).value);
  }

  TempFolder folder;
  std::filesystem::path db = folder / "records.sqlite";
};

TEST_P(ToolBoardsTest, PrintsExactly) {
  std::ostringstream out;
  std::ostringstream err;
  const int status = records::RunRecordsTool(GetParam().args, db.string(), out, err);
  EXPECT_EQ(status, kExitDone) << err.str();
  EXPECT_EQ(out.str(), GetParam().out);
}

const BoardsOutputCase kBoardsCases[] = {
    {"Stats",
     {"stats"},
     "Runs: 13\nPasses: 5\nFails: 8\nYield: 38.5%\n"
     "First-pass yield: 33.3% (2 of 6 boards)\n"
     "Final yield: 66.7% (4 of 6 boards)\n"
     "Retests: 5\n"
     "Never passed: B-4 (2 runs, latest 2026-12-16T11:00:00.000Z)\n"},
    {"StatsOfOneBoard",
     {"stats", "--serial", "B-2"},
     "Runs: 2\nPasses: 1\nFails: 1\nYield: 50.0%\n"
     "First-pass yield: 0.0% (0 of 1 board)\n"
     "Final yield: 100.0% (1 of 1 board)\n"
     "Retests: 1\n"},
    {"StatsByDay",
     {"stats", "--by", "day"},
     "Day         Runs    Passes  Fails   Yield\n"
     "2026-12-15  3       2       1       66.7%\n"
     "2026-12-16  5       1       4       20.0%\n"
     "2026-12-17  4       2       2       50.0%\n"
     "2026-12-18  1       0       1       0.0%\n"
     "\n"
     "Day         Boards  First-pass  Final   Retests\n"
     "2026-12-15  2       50.0%       100.0%  1\n"
     "2026-12-16  3       33.3%       33.3%   3\n"
     "2026-12-17  1       0.0%        100.0%  1\n"
     "Never passed: B-4 (2 runs, latest 2026-12-16T11:00:00.000Z)\n"},
    {"HistoryOfOneBoard",
     {"list", "--serial", "B-5"},
     "9  2026-12-17T09:00:00.000Z  2.500 s  FAIL  completed  bench-3  simulated  serial B-5  "
     "retest  operator Ana\n"
     "8  2026-12-17T08:00:00.000Z  2.500 s  PASS  completed  bench-3  simulated  serial B-5  "
     "retest  operator Ana\n"
     "7  2026-12-16T10:00:00.000Z  2.500 s  FAIL  completed  bench-3  simulated  serial B-5  "
     "operator Ana\n"},
};

INSTANTIATE_TEST_SUITE_P(Production, ToolBoardsTest, ::testing::ValuesIn(kBoardsCases),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace station::testing
