// Headless runs of the simulated-bench program with --records, read back with the records tool:
// one record per run, `show` gives exactly the pane the run printed, and the stuck line shows.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>

#include "e2e_support.h"
#include "test_folder.h"

namespace station::e2e {
namespace {

using ::testing::ElementsAre;
using ::testing::HasSubstr;
using ::testing::StartsWith;

// The empty place adds no variables and no working folder, so the calls name their database with
// --db.
Outcome RunRecordsTool(const std::vector<std::string>& args) {
  return RunProgramAt(STATION_RECORDS_PROGRAM, args, {});
}

// The lines after `show`'s separator: the result pane as it stood.
std::vector<std::string> ShownPane(const std::vector<std::string>& shown) {
  const auto separator = std::find(shown.begin(), shown.end(), "----- result pane -----");
  // Without the separator the result is empty, so comparing it with a pane that has lines fails.
  if (separator == shown.end()) return {};
  return std::vector<std::string>(separator + 1, shown.end());
}

// The order of the runs matters: the stuck bench becomes record 1 and the good bench record 2, and
// the later checks rely on those numbers.
TEST(EndToEndRecords, EachRunLeavesOneRecordThatShowsItsPaneExactly) {
  const testing::TempFolder folder;
  const std::string db = (folder / "records.sqlite").string();

  const Outcome stuck = RunSim({"--records", db, "--scenario", Scenario("stuck-input-bit"),
                                "--headless", "--check-slow-dio", "--list", "0,1"});
  ASSERT_EQ(stuck.status, 1) << ::testing::PrintToString(stuck.err);
  // This run gives --records joined by '=', the one before as two arguments, so both spellings are
  // exercised.
  const Outcome good = RunSim({"--records=" + db, "--scenario", Scenario("good-bench"),
                               "--headless", "--check-dio-config", "--list", "0,2"});
  ASSERT_EQ(good.status, 0) << ::testing::PrintToString(good.err);
  // No record without a run (no board, nothing listed), and none with --no-records.
  EXPECT_EQ(
      RunSim({"--records", db, "--scenario", Scenario("no-board-under-test"), "--headless"}).status,
      2);
  EXPECT_EQ(RunSim({"--records", db, "--headless"}).status, 2);
  // This run passes, so the count of two below shows that --no-records kept it out, not a failure
  // to run.
  EXPECT_EQ(RunSim({"--no-records", "--headless", "--single", "0"}).status, 0);

  const Outcome list = RunRecordsTool({"--db", db, "list"});
  ASSERT_EQ(list.status, 0) << ::testing::PrintToString(list.err);
  // Two matchers also demand exactly two rows, which proves that the three runs just above left no
  // record. The newest comes first.
  EXPECT_THAT(list.out, ElementsAre(StartsWith("2  "), StartsWith("1  ")));
  EXPECT_THAT(list.out[0], HasSubstr("  PASS  completed  "));
  EXPECT_THAT(list.out[1], HasSubstr("  FAIL  completed  "));

  const Outcome shownStuck = RunRecordsTool({"--db", db, "show", "1"});
  ASSERT_EQ(shownStuck.status, 0);
  EXPECT_THAT(shownStuck.out,
              ::testing::Contains("Bench: simulated (scenario stuck-input-bit.json)"));
  // Compared with what this very run printed, not with a stored file, so any line lost or changed
  // on the way through the database shows.
  EXPECT_EQ(ShownPane(shownStuck.out), stuck.out);
  const Outcome shownGood = RunRecordsTool({"--db", db, "show", "2"});
  ASSERT_EQ(shownGood.status, 0);
  EXPECT_EQ(ShownPane(shownGood.out), good.out);

  const Outcome stats = RunRecordsTool({"--db", db, "stats"});
  // One pass in two runs gives the yield of 50.0%.
  EXPECT_THAT(stats.out, ElementsAre("Runs: 2", "Passes: 1", "Fails: 1", "Yield: 50.0%"));
  // The stuck input is line 5: stuck high in one pass, stuck low in the other.
  const Outcome lines = RunRecordsTool({"--db", db, "stats", "--by", "line"});
  ASSERT_EQ(lines.out.size(), 33u);
  EXPECT_EQ(lines.out[1 + 5], "5     1           1           0           0           0");

  const Outcome jsonl = RunRecordsTool({"--db", db, "export", "--format", "jsonl"});
  ASSERT_EQ(jsonl.out.size(), 2u);
  // The export starts with the oldest record, the stuck one. Its mask has bit 5 set, and 1 shifted
  // left by 5 is 32.
  EXPECT_THAT(jsonl.out[0], HasSubstr("\"stuck_high\":32,"));
}

// Losing the board in the middle of the check must not be counted as stuck inputs, though the run
// still ends with status 1 and leaves a record.
TEST(EndToEndRecords, AnUnplugInSlowDioAddsNoStuckBits) {
  const testing::TempFolder folder;
  const std::string db = (folder / "records.sqlite").string();
  const Outcome unplugged =
      RunSim({"--records", db, "--scenario", Scenario("unplug-during-slow-dio"), "--headless",
              "--check-slow-dio", "--list", "0"});
  ASSERT_EQ(unplugged.status, 1) << ::testing::PrintToString(unplugged.err);
  const Outcome lines = RunRecordsTool({"--db", db, "stats", "--by", "line"});
  ASSERT_EQ(lines.out.size(), 33u);
  // Index 0 is the heading. Every input line must end in four zero counts.
  for (std::size_t line = 1; line < lines.out.size(); ++line) {
    EXPECT_THAT(lines.out[line], ::testing::EndsWith("0           0           0           0"))
        << lines.out[line];
  }
  const Outcome shown = RunRecordsTool({"--db", db, "show", "1"});
  EXPECT_THAT(shown.out, ::testing::Contains(HasSubstr("aborted by the disconnection")));
}

TEST(EndToEndRecords, ARecordThatCannotBeSavedLeavesTheExitStatusAndComesBackWithImport) {
  const testing::TempFolder folder;
  // A file where the records' folder should be: neither the database nor the side file beside it
  // can be made there, so the side file goes to the temporary folder.
  { std::ofstream(folder / "blocked") << "x"; }
  // The side file takes its name from the database: X.sqlite gives X.unsaved.jsonl. Using the test
  // folder's name for X lets the test find its own file in the shared temporary folder.
  const std::string name = folder.path().filename().string();
  const std::string db = (folder / "blocked" / (name + ".sqlite")).string();
  const auto side = std::filesystem::temp_directory_path() / (name + ".unsaved.jsonl");

  const Outcome stuck = RunSim({"--records", db, "--scenario", Scenario("stuck-input-bit"),
                                "--headless", "--check-slow-dio", "--list", "0,1"});
  EXPECT_EQ(stuck.status, 1) << "the verdict's exit status, as without records";
  // The message must name both places: where the record was kept and, in brackets, the side file
  // beside the database that could not be made.
  EXPECT_THAT(stuck.err,
              ::testing::Contains(::testing::AllOf(
                  StartsWith("Run record of "), HasSubstr(" not saved: "),
                  HasSubstr("; kept in " + side.string() + " (" +
                            (folder / "blocked" / (name + ".unsaved.jsonl")).string() + ": "))));

  const std::string home = (folder / "records.sqlite").string();
  const Outcome imported = RunRecordsTool({"--db", home, "import", side.string()});
  EXPECT_EQ(imported.status, 0) << ::testing::PrintToString(imported.err);
  // Importing the same file again must add nothing: the one record is recognised as already there.
  const Outcome again = RunRecordsTool({"--db", home, "import", side.string()});
  EXPECT_THAT(again.out,
              ElementsAre(HasSubstr("Imported 0 records into " + home + " (1 already there)")));
  // The side file lies outside the test's folder, so it is removed by hand.
  std::filesystem::remove(side);

  const Outcome shown = RunRecordsTool({"--db", home, "show", "1"});
  // The record went through the side file and the import, and still gives the pane the run
  // printed.
  EXPECT_EQ(ShownPane(shown.out), stuck.out);
}

}  // namespace
}  // namespace station::e2e
