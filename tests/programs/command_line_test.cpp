// The simulated-bench program's command line.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include "programs/command_line.h"
#include "programs/headless_run.h"

namespace station {
namespace {

using Args = std::vector<std::string>;

ParsedCommandLine ParseSim(const Args& args) {
  return ParseCommandLine(StationProgram::Simulated, args);
}

TEST(CommandLineTest, ReadsEveryOption) {
  // Mixes both ways of giving a value, "--clock 40" and "--single=3". The clock is the top of its
  // range, and the list keeps the order in which it was written.
  const auto parsed =
      ParseSim({"--scenario", "bench.json", "--headless", "--clock", "40", "--list", "2,0,3",
                "--check-dio-config", "--check-slow-dio", "--check-fifo-size", "--verbose-log",
                "--single=3", "--runs", "5", "--detail", "out.txt"});
  ASSERT_TRUE(parsed.options) << parsed.error;
  const StationOptions& o = *parsed.options;
  EXPECT_EQ(o.scenarioFile, "bench.json");
  EXPECT_TRUE(o.headless);
  EXPECT_EQ(o.actions.clockMHz, 40);
  EXPECT_EQ(o.actions.list, (std::vector<int>{2, 0, 3}));
  EXPECT_TRUE(o.actions.checkDioConfig && o.actions.checkSlowDio && o.actions.checkFifoSize &&
              o.actions.verboseLog);
  EXPECT_EQ(o.actions.single, 3);
  EXPECT_EQ(o.actions.runs, 5);
  EXPECT_EQ(o.actions.detailFile, "out.txt");
}

TEST(CommandLineTest, DefaultsAreOneListedRunOnTheDefaultBench) {
  // The same defaults must hold with no arguments, without the window and for a screenshot.
  for (const Args& args : {Args{}, Args{"--headless"}, Args{"--screenshot", "w.png"}}) {
    const auto parsed = ParseSim(args);
    ASSERT_TRUE(parsed.options) << parsed.error;
    EXPECT_FALSE(parsed.options->scenarioFile);
    // Options not given stay unset and do not take a number, so the caller can tell a missing
    // "--single" from "--single 0".
    EXPECT_FALSE(parsed.options->actions.single);
    EXPECT_FALSE(parsed.options->actions.clockMHz);
    EXPECT_TRUE(parsed.options->actions.list.empty());
    EXPECT_EQ(parsed.options->actions.runs, 1);
  }
}

TEST(CommandLineTest, RefusesWhatItCannotRun) {
  Args manyFlags(10000, "--verbose-log");
  // Goes in front so that a missing --headless cannot be the reason for the refusal; the repeated
  // flag is what must be reported.
  manyFlags.insert(manyFlags.begin(), "--headless");
  const std::string longText(131000, '7');
  // Worked numbers for the long texts: an unknown option keeps "--" and 58 sevens, which makes 60
  // bytes, and a value keeps 60 sevens. Fifty-nine x's and an é are 61 bytes, since é takes two in
  // UTF-8; a cut at 60 would split it, so the quote ends after the x's.
  const struct {
    Args args;
    std::string error;
  } cases[] = {
      {{"--frobnicate"}, "unknown option \"--frobnicate\""},
      {{"scenario.json"}, "unknown option \"scenario.json\""},
      {{"--headless", "--clock", "0"}, "--clock: \"0\" is not a number 1..40"},
      {{"--headless", "--clock", "41"}, "--clock: \"41\" is not a number 1..40"},
      {{"--headless", "--clock", "4x"}, "--clock: \"4x\" is not a number 1..40"},
      {{"--headless", "--list", "1,4"}, "--list: \"4\" is not a test number 0..3"},
      {{"--headless", "--list", "1,,2"}, "--list: \"\" is not a test number 0..3"},
      {{"--headless", "--list", "1,2,1"}, "--list: test 1 is listed twice"},
      {{"--headless", "--single", "-1"}, "--single: \"-1\" is not a number 0..3"},
      {{"--headless", "--runs", "0"}, "--runs: \"0\" is not a number 1..999999999"},
      {{"--headless", "--runs"}, "--runs needs a value"},
      {{"--headless", "--clock", "2", "--clock", "3"}, "--clock is given twice"},
      {{"--clock", "2"}, "the run options need --headless"},
      {{"--check-slow-dio"}, "the run options need --headless"},
      {{"--headless", "--screenshot", "a.png"},
       "--screenshot shows the window; it cannot be combined with --headless"},
      {{"--headless=yes"}, "unknown option \"--headless=yes\""},
      {{"--help=foo"}, "unknown option \"--help=foo\""},
      {{"-h=x"}, "unknown option \"-h=x\""},
      {{"--headless", "--headless"}, "--headless is given twice"},
      {{"-h", "--help"}, "--help is given twice"},
      {manyFlags, "--verbose-log is given twice"},
      // A refusal quotes at most 60 bytes of what was written, never cutting a UTF-8 character.
      {{"--" + longText}, "unknown option \"--" + longText.substr(0, 58) + "...\""},
      {{"--headless", "--clock", longText},
       "--clock: \"" + longText.substr(0, 60) + "...\" is not a number 1..40"},
      {{"--headless", "--list", "1," + std::string(59, 'x') + "\u00e9"},
       "--list: \"" + std::string(59, 'x') + "...\" is not a test number 0..3"},
      {{"--records", "a.sqlite", "--no-records"}, "--records and --no-records cannot be combined"},
      {{"--records="}, "--records needs a file name"},
      {{"--records"}, "--records needs a value"},
      {{"--records", "a", "--records", "b"}, "--records is given twice"},
      {{"--no-records=yes"}, "unknown option \"--no-records=yes\""},
      {{"--records-server", "host=db", "--no-records"},
       "--records-server forwards the records the station keeps; it cannot be combined with "
       "--no-records"},
      {{"--records-server="}, "--records-server needs a connection string or URI"},
      {{"--station", "line2-a"},
       "--station names the station on a records server: it needs --records-server"},
      {{"--records-server", "host=db", "--station="}, "--station needs a name"},
      // An option where a value belongs is an option forgotten, not a file of that name.
      {{"--records", "--no-records"}, "--records needs a value, not the option \"--no-records\""},
      {{"--headless", "--detail", "--verbose-log"},
       "--detail needs a value, not the option \"--verbose-log\""},
      {{"--scenario", "--records=r.sqlite"},
       "--scenario needs a value, not the option \"--records=r.sqlite\""},
      {{"--headless", "--detail", "-h"}, "--detail needs a value, not the option \"-h\""},
  };
  // A leading dash alone does not make an option: "-1" after --single is read as a value and fails
  // the range, while "-h" after --detail is reported as an option in a value's place. The pair
  // "-h" and "--help" counts as one option given twice.
  for (const auto& c : cases) {
    const auto parsed = ParseSim(c.args);
    EXPECT_FALSE(parsed.options) << c.error;
    // The message is compared whole, so a change of wording, quoting or range in the parser has to
    // be made here too.
    EXPECT_EQ(parsed.error, c.error);
  }
}

// Tried before the run, so that a run is not spent for a file that cannot hold its detail pane; the
// check leaves no file behind and changes none.
TEST(CommandLineTest, TheDetailFileIsTriedBeforeTheRun) {
  const std::filesystem::path folder = ::testing::TempDir();
  const auto fresh = folder / "console_detail_fresh.txt";
  const auto kept = folder / "console_detail_kept.txt";
  // A file left over from an earlier run would make the later check that none exists fail for the
  // wrong reason.
  std::filesystem::remove(fresh);
  // The temporary stream closes at the end of the statement, so the line is on disk before the
  // file is tried.
  std::ofstream(kept) << "earlier lines\n";

  EXPECT_EQ(DetailFileProblem(""), "--detail: \"\" cannot be written");
  // The folder in this path does not exist, and the check reports that as a file that cannot be
  // written; it does not create the folder.
  EXPECT_EQ(DetailFileProblem("/nonexistent/d.txt"),
            "--detail: \"/nonexistent/d.txt\" cannot be written");
  // A folder gets a message of its own, because the name exists and the trouble is what it names.
  EXPECT_EQ(DetailFileProblem(folder.string()),
            "--detail: \"" + folder.string() + "\" is a folder");
  // No problem is reported as nullopt. The name was free before the check and must be free after
  // it, even if trying it meant creating the file.
  EXPECT_EQ(DetailFileProblem(fresh.string()), std::nullopt);
  EXPECT_FALSE(std::filesystem::exists(fresh));
  // An existing file must be tried without truncating it, which the comparison of its text below
  // would reveal.
  EXPECT_EQ(DetailFileProblem(kept.string()), std::nullopt);
  std::stringstream text;
  // Copies the whole file through its buffer; the temporary stream lives until the end of this
  // statement, long enough for the copy.
  text << std::ifstream(kept).rdbuf();
  EXPECT_EQ(text.str(), "earlier lines\n");
  std::filesystem::remove(kept);
}

TEST(CommandLineTest, RecordsAreForwardedToTheServerGiven) {
  // The connection URI is passed on exactly as written, and the station name is allowed here
  // because a server is given with it.
  const auto parsed = ParseSim({"--records-server", "postgresql://station@db/records", "--station",
                                "line2-a", "--headless", "--single", "0"});
  ASSERT_TRUE(parsed.options) << parsed.error;
  EXPECT_EQ(parsed.options->recordsServer, "postgresql://station@db/records");
  EXPECT_EQ(parsed.options->station, "line2-a");
}

TEST(CommandLineTest, RecordsGoWhereToldWithOrWithoutTheWindow) {
  // The file and the off flag are separate answers. With neither option the file is unset and the
  // flag is false, which leaves the place to a default; --no-records also leaves the file unset
  // but sets the flag.
  const struct {
    Args args;
    std::optional<std::string> file;
    bool off;
  } cases[] = {
      {{}, std::nullopt, false},
      {{"--records", "runs.sqlite"}, "runs.sqlite", false},
      {{"--headless", "--records=runs.sqlite"}, "runs.sqlite", false},
      {{"--records=--no-records"}, "--no-records", false},  // said outright, it is a name
      {{"--no-records"}, std::nullopt, true},
      {{"--no-records", "--headless", "--single", "0"}, std::nullopt, true},
  };
  for (const auto& c : cases) {
    // The equals sign settles what is a value: "--records=--no-records" names a file, while the
    // same two words apart are refused as a forgotten value.
    const auto parsed = ParseSim(c.args);
    ASSERT_TRUE(parsed.options) << parsed.error;
    EXPECT_EQ(parsed.options->recordsFile, c.file);
    EXPECT_EQ(parsed.options->noRecords, c.off);
  }
}

TEST(CommandLineTest, HelpNeedsNothingElse) {
  // Without --help these arguments would be refused, since --clock is a run option and needs
  // --headless. Asking for help lifts that rule.
  const auto parsed = ParseSim({"--help", "--clock", "3"});
  ASSERT_TRUE(parsed.options);
  EXPECT_TRUE(parsed.options->help);
  EXPECT_NE(UsageText(StationProgram::Simulated, "p").find("--headless"), std::string::npos);
}

}  // namespace
}  // namespace station
