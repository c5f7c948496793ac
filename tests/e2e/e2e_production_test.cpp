// The production program headless: the board library beside the program is the one it loads,
// never one planted in the working folder.
#include <gtest/gtest.h>

#include <filesystem>

#include "e2e_support.h"
#include "test_folder.h"

namespace station::e2e {
namespace {

TEST(EndToEndProductionTest, LoadsTheLibraryBesideItselfAndNeverOneInTheWorkingFolder) {
  const auto working = test_support::FreshTestFolder();
  std::filesystem::copy_file(TERVEX_SIM_PATH, working / STATION_VENDOR_FILE);
  // Its records go into the test's folder, never the user's.
  const RunPlace place{working,
                       {{"TERVEX_SIM_SCENARIO", Scenario("good-bench")},
                        {"XDG_DATA_HOME", working.string()},
                        {"XDG_CONFIG_HOME", working.string()}}};
  const std::vector<std::string> args = {"--headless", "--single", "0"};

  const Outcome beside = RunProgramAt(STATION_PRODUCTION_BESIDE, args, place);
  EXPECT_EQ(beside.status, 0);
  EXPECT_TRUE(beside.err.empty()) << beside.err.front();
  ASSERT_FALSE(beside.out.empty());
  EXPECT_EQ(beside.out.front(), "Overall: PASS");

  const Outcome alone = RunProgramAt(STATION_PRODUCTION_ALONE, args, place);
  EXPECT_EQ(alone.status, 2);
  // The operator is told why no board is found, not that none is plugged in.
  ASSERT_EQ(alone.out.size(), 1u);
  EXPECT_EQ(alone.out.front().rfind("Board library not found: ", 0), 0u) << alone.out.front();
  ASSERT_FALSE(alone.err.empty());
  EXPECT_EQ(alone.err.front().rfind("board library: ", 0), 0u) << alone.err.front();
}

TEST(EndToEndProductionTest, ABadCommandLineEndsWithOneLine) {
  for (const std::vector<std::string>& args :
       {std::vector<std::string>{"--headless", "--scenario", "x.json"},
        std::vector<std::string>{"--single", "0"},
        std::vector<std::string>{"--records=r.sqlite"}}) {
    const Outcome outcome = RunProduction(args);
    EXPECT_EQ(outcome.status, 64);
    EXPECT_TRUE(outcome.out.empty());
    ASSERT_EQ(outcome.err.size(), 1u);
    EXPECT_EQ(outcome.err[0].rfind("fast-production-test: ", 0), 0u) << outcome.err[0];
  }
}

}  // namespace
}  // namespace station::e2e
