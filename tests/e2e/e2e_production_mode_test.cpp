// The simulated-bench program headless in production mode, its [production] settings given with
// --settings: each board by its serial, the plan held, a retest said and kept in its record.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <fstream>

#include "e2e_support.h"
#include "test_folder.h"

namespace station::e2e {
namespace {

using ::testing::AllOf;
using ::testing::Contains;
using ::testing::ElementsAre;
using ::testing::HasSubstr;
using ::testing::Not;
using ::testing::StartsWith;

// Each test has a folder of its own holding its settings files and one database. Run always passes
// that database, so the runs within a test share their history. folder is declared before db
// because db's path is built from it.
class EndToEndProductionMode : public ::testing::Test {
 protected:
  // The settings file with this [production] section; its name.
  std::string Settings(const std::string& name, const std::string& section) {
    const std::string file = (folder / name).string();
    // The records path written here is not db, while the tests read their records back from db;
    // they would find none if this path won over --records. The temporary stream closes at the end
    // of the statement, so the file is complete before a program opens it.
    std::ofstream(file) << "[records]\npath=elsewhere.sqlite\n[production]\n" << section;
    return file;
  }

  Outcome Run(const std::string& settings, const std::string& scenario,
              std::vector<std::string> more) {
    std::vector<std::string> args = {
        "--records", db, "--settings", settings, "--scenario", Scenario(scenario), "--headless"};
    args.insert(args.end(), more.begin(), more.end());
    return RunSim(args);
  }

  const testing::TempFolder folder;
  const std::string db = (folder / "records.sqlite").string();
};

// Exit status 2 stands for a run that was not started, 0 for one that ran and passed. All rows use
// the good bench, so a refusal comes from the settings and arguments, not from the board.
TEST_F(EndToEndProductionMode, EachRunIsABoardsScanOrRefusedWithOneLine) {
  const std::string plan = Settings("plan.conf",
                                    "plan=0,1\nchecks=dio-config,slow-dio\nclock=1\n"
                                    "serial=SN-[0-9]{4}\n");
  const std::string asked = Settings("asked.conf", "plan=0\noperator=ask\n");
  const std::string refusedPlan =
      "headless: production mode holds the plan: --clock, --list, --check-* and --single are not "
      "taken";
  // The rows run in order against one database. SN-01 has two digits where the pattern asks for
  // four; it is the one refusal that also prints in the result pane. B-1 is first refused for want
  // of an operator and then passes with the verdict as its first line, so the refused attempt does
  // not make it a retest.
  const struct {
    std::string settings;
    std::vector<std::string> args;
    int status;
    std::vector<std::string> out;
    std::vector<std::string> err;
  } cases[] = {
      {plan, {"--serial", "SN-0001"}, 0, {"Overall: PASS"}, {}},
      {plan,
       {"--serial", "SN-01"},
       2,
       {"Serial \"SN-01\" refused: a serial looks like SN-[0-9]{4}; no run."},
       {"headless: no run started (the result pane says why)"}},
      {plan,
       {},
       2,
       {},
       {"headless: production mode: no run without the board's serial (--serial S)"}},
      {plan, {"--serial", "SN-0002", "--list", "2"}, 2, {}, {refusedPlan}},
      {plan, {"--serial", "SN-0002", "--single", "0"}, 2, {}, {refusedPlan}},
      {asked,
       {"--serial", "B-1"},
       2,
       {},
       {"headless: production mode: no run without the operator's name (--operator NAME)"}},
      {asked, {"--serial", "B-1", "--operator", "Ana Ruiz"}, 0, {"Overall: PASS"}, {}},
  };
  for (const auto& c : cases) {
    const Outcome outcome = Run(c.settings, "good-bench", c.args);
    const std::string shown = ::testing::PrintToString(c.args);
    EXPECT_EQ(outcome.status, c.status) << shown << ::testing::PrintToString(outcome.err);
    EXPECT_EQ(outcome.err, c.err) << shown;
    // A passing run prints more than its verdict, so only its first line is compared. A refusal
    // must match in full, which for most rows means printing nothing.
    if (c.out.size() == 1 && c.status == 0) {
      ASSERT_FALSE(outcome.out.empty()) << shown;
      EXPECT_EQ(outcome.out.front(), c.out.front()) << shown;
    } else {
      EXPECT_EQ(outcome.out, c.out) << shown;
    }
  }
  // Outside production mode there is no serial to give.
  const Outcome free = RunSim({"--no-records", "--headless", "--single", "0", "--serial", "A"});
  EXPECT_EQ(free.status, 2);
  EXPECT_THAT(free.err, ElementsAre("headless: --serial and --operator are for production mode, "
                                    "which the settings do not set"));
}

// A board that failed and is scanned again: the retest is said above the verdict and kept in the
// record with the serial, the operator and the plan; the tool shows the board's history.
TEST_F(EndToEndProductionMode, ABoardScannedAgainIsARetestInItsRecord) {
  // This plan asks for an operator but sets no serial pattern.
  const std::string plan =
      Settings("plan.conf", "plan=0,1\nchecks=dio-config,slow-dio\noperator=ask\n");
  // Both runs take the same serial and operator; only the scenario differs, so the first fails and
  // the second passes.
  const std::vector<std::string> scan = {"--serial", "SN-0001", "--operator", "Ana Ruiz"};
  const Outcome failed = Run(plan, "stuck-input-bit", scan);
  ASSERT_EQ(failed.status, 1) << ::testing::PrintToString(failed.err);
  ASSERT_FALSE(failed.out.empty());
  // The verdict comes first here: a board's first scan has no retest line above it.
  EXPECT_EQ(failed.out.front(), "Overall: FAIL");

  const Outcome again = Run(plan, "good-bench", scan);
  ASSERT_EQ(again.status, 0) << ::testing::PrintToString(again.err);
  ASSERT_GE(again.out.size(), 2u);
  // The time and place change from run to run, so only the fixed words around them are checked.
  EXPECT_THAT(again.out[0], StartsWith("Retest of SN-0001: last run FAIL on "));
  EXPECT_THAT(again.out[0], HasSubstr(" UTC at "));
  EXPECT_EQ(again.out[1], "Overall: PASS");

  const Outcome listed =
      RunProgramAt(STATION_RECORDS_PROGRAM, {"--db", db, "list", "--serial", "SN-0001"}, {});
  ASSERT_EQ(listed.status, 0) << ::testing::PrintToString(listed.err);
  // The list is newest first: row 0 is the passing retest, row 1 the failed first scan.
  ASSERT_EQ(listed.out.size(), 2u) << ::testing::PrintToString(listed.out);
  EXPECT_THAT(listed.out[0], AllOf(HasSubstr("PASS"), HasSubstr("serial SN-0001  retest")));
  EXPECT_THAT(listed.out[1], AllOf(HasSubstr("FAIL"), HasSubstr("serial SN-0001")));
  // The second scan must not mark the first one as a retest afterwards.
  EXPECT_THAT(listed.out[1], Not(HasSubstr("retest")));
  // Record 2 is the retest, as the database was new and numbers its records in the order of the
  // runs.
  const Outcome shown = RunProgramAt(STATION_RECORDS_PROGRAM, {"--db", db, "show", "2"}, {});
  EXPECT_THAT(shown.out,
              ::testing::IsSupersetOf({"Serial: SN-0001 (retest)", "Operator: Ana Ruiz"}));
  EXPECT_THAT(shown.out, Contains(StartsWith("Production plan: ")));
}

TEST_F(EndToEndProductionMode, ABrokenPlanStartsNothing) {
  // Each section has one bad value, and the message must name its key and quote it. In plan=0,5
  // only the 5 is reported, since 0 lies within 0..3. The last problem stops at the open bracket
  // because the reason that follows is not pinned down.
  const struct {
    std::string section;
    std::string problem;
  } cases[] = {
      {"plan=0,5\n", "production/plan: \"5\" is not a test number 0..3"},
      {"checks=dio-config\nclock=99\n", "production/clock: \"99\" is not a clock of 1..40 MHz"},
      {"plan=0\nserial=SN-(\n", "production/serial: \"SN-(\" is not a pattern ("},
  };
  for (const auto& c : cases) {
    // Every case writes broken.conf anew, replacing the one before.
    const Outcome outcome =
        Run(Settings("broken.conf", c.section), "good-bench", {"--serial", "A"});
    EXPECT_EQ(outcome.status, 2) << c.section;
    EXPECT_TRUE(outcome.out.empty());
    ASSERT_EQ(outcome.err.size(), 1u) << c.section;
    EXPECT_THAT(outcome.err[0], StartsWith("fast-production-test-sim: " + c.problem));
    EXPECT_THAT(outcome.err[0], HasSubstr("no board is tested with a broken production plan"));
  }
  // none.conf is never written: a settings file that was named but is missing ends the run instead
  // of falling back to defaults.
  const Outcome missing = RunSim({"--settings", (folder / "none.conf").string(), "--headless"});
  EXPECT_EQ(missing.status, 2);
  EXPECT_THAT(missing.err, ElementsAre(StartsWith("fast-production-test-sim: --settings: \"")));
}

}  // namespace
}  // namespace station::e2e
