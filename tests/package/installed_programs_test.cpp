// The programs where an installation puts them (the unpacked zip on Windows): they run the
// example benches that ship beside them, they and their records carry the project's version, and
// the production program finds no board library that the installation brought along.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <filesystem>
#include <optional>

#include "e2e_support.h"
#include "test_folder.h"

namespace station::e2e {
namespace {

const std::vector<std::string> kFullRun = {"--headless", "--list", "0,1,2,3", "--check-dio-config",
                                           "--check-slow-dio"};

TEST(InstalledProgramsTest, TheSimulatedBenchRunsFromTheInstallationWithItsExampleBenches) {
  const struct {
    std::optional<std::string> scenario;  // an installed example bench; none: the default bench
    int status;
    const char* expected;
  } cases[] = {{std::nullopt, 0, "good-bench"}, {"stuck-input-bit", 1, "stuck-input-bit"}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.expected);
    std::vector<std::string> args;
    if (c.scenario) args = {"--scenario", Scenario(*c.scenario)};
    args.insert(args.end(), kFullRun.begin(), kFullRun.end());
    const Outcome outcome = RunSim(args);
    EXPECT_EQ(outcome.status, c.status);
    EXPECT_TRUE(outcome.err.empty()) << outcome.err.front();
    ExpectSamePane(outcome.out, Expected(c.expected));
  }
  EXPECT_TRUE(std::filesystem::is_regular_file(STATION_INSTALLED_README));
}

TEST(InstalledProgramsTest, ARunsRecordCarriesTheProjectsVersion) {
  if (!STATION_BUILD_HAS_RECORDS) GTEST_SKIP() << "this build keeps no records";
  const auto folder = test_support::FreshTestFolder();
  const std::string records = (folder / "records.sqlite").string();
  const Outcome run = RunSim({"--records", records, "--headless", "--single", "0"});
  ASSERT_EQ(run.status, 0);

  const Outcome shown =
      RunProgramAt(STATION_RECORDS_PROGRAM, {"--db", records, "show", "1"}, RunPlace{folder, {}});
  EXPECT_EQ(shown.status, 0);
  const std::string program = std::string("Program: fast-production-test-sim ");
  EXPECT_THAT(shown.out, ::testing::Contains(program + STATION_PROJECT_VERSION));
}

TEST(InstalledProgramsTest, EveryProgramPrintsTheProjectsVersion) {
  const auto folder = test_support::FreshTestFolder();
  const struct {
    const char* program;
    const char* name;
  } programs[] = {{STATION_SIM_PROGRAM, "fast-production-test-sim"},
                  {STATION_PRODUCTION_PROGRAM, "fast-production-test"},
                  {STATION_RECORDS_PROGRAM, "fast-production-test-records"}};
  for (const auto& p : programs) {
    SCOPED_TRACE(p.name);
    const Outcome outcome = RunProgramAt(p.program, {"--version"}, RunPlace{folder, {}});
    EXPECT_EQ(outcome.status, 0);
    EXPECT_THAT(outcome.out,
                ::testing::ElementsAre(std::string(p.name) + " " + STATION_PROJECT_VERSION));
    EXPECT_TRUE(outcome.err.empty());
  }
}

// The board maker's library is not ours to ship: the installation holds only the simulated
// bench's, under a name the production program never loads.
TEST(InstalledProgramsTest, TheProductionProgramFindsNoBoardLibraryInTheInstallation) {
  const std::filesystem::path library = STATION_INSTALLED_LIBRARY;
  EXPECT_TRUE(std::filesystem::is_regular_file(library));
  for (const auto& entry : std::filesystem::recursive_directory_iterator(STATION_INSTALLED)) {
    const std::string name = entry.path().filename().string();
    EXPECT_NE(name, "TERVEX.dll");
    EXPECT_NE(name, "libtervex.so");
  }

  const auto folder = test_support::FreshTestFolder();
  const RunPlace place{folder,
                       {{"XDG_DATA_HOME", folder.string()}, {"XDG_CONFIG_HOME", folder.string()}}};
  const Outcome alone =
      RunProgramAt(STATION_PRODUCTION_PROGRAM, {"--headless", "--single", "0"}, place);
  EXPECT_EQ(alone.status, 2);
  ASSERT_EQ(alone.out.size(), 1u);
  EXPECT_EQ(alone.out.front().rfind("Board library not found: ", 0), 0u) << alone.out.front();
}

}  // namespace
}  // namespace station::e2e
