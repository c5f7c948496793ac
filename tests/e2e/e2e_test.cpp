// The simulated-bench program as an operator's script would run it.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>

#include "e2e_support.h"
#include "test_folder.h"

namespace station::e2e {
namespace {

// Tests 0 to 3 plus both optional DIO checks. The FIFO size check is left out.
const std::vector<std::string> kFullRun = {"--headless", "--list", "0,1,2,3", "--check-dio-config",
                                           "--check-slow-dio"};

// Takes args by value, so the shared kFullRun stays as it is from case to case. The scenario pair
// goes in front: {"--headless"} becomes {"--scenario", path, "--headless"}.
std::vector<std::string> With(std::vector<std::string> args, const std::string& scenario) {
  args.insert(args.begin(), {"--scenario", Scenario(scenario)});
  return args;
}

TEST(EndToEndTest, EachBenchGivesItsPaneAndVerdict) {
  const struct {
    const char* scenario;
    // 0 when the run's verdict is PASS, 1 when the run took place and failed. A run that could not
    // start ends with 2 instead, as later tests expect.
    int status;
  } cases[] = {{"good-bench", 0},
               {"stuck-input-bit", 1},
               {"unplug-during-slow-dio", 1},
               {"line-held-low", 1}};
  for (const auto& c : cases) {
    // ExpectSamePane does its comparing in a helper shared by the cases, so a failure there needs
    // the trace to say which bench it was.
    SCOPED_TRACE(c.scenario);
    const Outcome outcome = RunSim(With(kFullRun, c.scenario));
    EXPECT_EQ(outcome.status, c.status);
    // The message is evaluated only when the expectation fails, and then err has a line, so
    // front() is never called on an empty vector.
    EXPECT_TRUE(outcome.err.empty()) << outcome.err.front();
    ExpectSamePane(outcome.out, Expected(c.scenario));
  }
}

// The reference board unplugged in the middle of Fast DIO: the run ends as its disconnection at
// once, never as a lock-up blamed on the board under test 32 seconds later.
TEST(EndToEndTest, ABoardUnpluggedDuringFastDioIsTheOneBlamed) {
  const auto bench = test_support::FreshTestFolder() / "unplug-during-fast-dio.json";
  // The temporary stream is closed at the end of this statement, so the file is complete before
  // RunSim starts the program that reads it. The fault names board 0, the reference, which is what
  // lets the checks below tell the blamed board from the other one.
  std::ofstream(bench) << R"({"timing": "ideal",
    "boards": [{"index": 0, "product_id": "0x6A43", "eeprom": "01 D0 01 61"},
               {"index": 1, "product_id": "0x6A40"}],
    "cable": [0, 1],
    "faults": [{"type": "unplug", "board": 0, "after_calls": 20}]})";
  const Outcome outcome = RunSim({"--scenario", bench.string(), "--headless", "--list", "0,1,2,3"});
  EXPECT_EQ(outcome.status, 1);
  // Matches whole lines only; text added before or after the wanted line makes it fail.
  const auto has = [&](const std::string& line) {
    return std::find(outcome.out.begin(), outcome.out.end(), line) != outcome.out.end();
  };
  EXPECT_TRUE(has("Reference board disconnected.")) << outcome.out.size();
  EXPECT_FALSE(has("Board under test disconnected."));
  EXPECT_TRUE(has("Fast DIO: FAIL"));
  // A substring search this time, because a lock-up line also names its board: "locked up" catches
  // the line for either one.
  for (const std::string& line : outcome.out) {
    EXPECT_EQ(line.find("locked up"), std::string::npos) << line;
  }
}

TEST(EndToEndTest, RepeatedRunsReportEachVerdictAndTheDetailPane) {
  const auto detail = test_support::FreshTestFolder() / "detail.txt";
  const Outcome outcome = RunSim(With(
      {"--headless", "--single", "2", "--clock", "40", "--runs", "2", "--detail", detail.string()},
      "good-bench"));
  EXPECT_EQ(outcome.status, 0);
  std::vector<std::string> verdicts;
  for (const std::string& line : outcome.out) {
    // rfind with position 0 can match only at the start of the line, so this is a prefix test.
    if (line.rfind("=====", 0) == 0) verdicts.push_back(line);
  }
  // Comparing the whole vector checks the number of runs and their order as well as the verdicts.
  EXPECT_EQ(verdicts, (std::vector<std::string>{"===== run 1: PASS", "===== run 2: PASS"}));
  EXPECT_EQ(outcome.out.front(), "Overall: PASS");
  // The 40MHz in the description shows that the --clock value reached the test.
  EXPECT_NE(std::find(outcome.out.begin(), outcome.out.end(),
                      "Test 2 => Reference board writing to test board (40MHz clock source)."),
            outcome.out.end());

  std::string first;
  {
    std::ifstream file(detail);  // closed before the removal, which Windows refuses otherwise
    // If the program wrote no file, first stays empty and the comparison below fails.
    std::getline(file, first);
  }
  EXPECT_EQ(first, "Memo1");
  std::filesystem::remove(detail);
}

TEST(EndToEndTest, NoRunStartsWithoutABoardUnderTestOrATest) {
  // Each case ends with status 2, and out holds what must still reach standard output. The last
  // case shows that the FIFO size check alone does not count as a test.
  const struct {
    std::vector<std::string> args;
    const char* bench;
    std::vector<std::string> out;
  } cases[] = {
      {{"--headless"}, "no-board-under-test", {}},  // the sequence button stays disabled
      {{"--headless", "--single", "0"}, "no-board-under-test", {"No board under test found."}},
      // Once "Overall: PASS" on nothing.
      {{"--headless"}, "good-bench", {"No tests listed."}},
      {{"--headless", "--check-fifo-size"}, "good-bench", {"No tests listed."}},
  };
  for (const auto& c : cases) {
    const Outcome outcome = RunSim(With(c.args, c.bench));
    EXPECT_EQ(outcome.status, 2);
    EXPECT_EQ(outcome.out, c.out);
    EXPECT_EQ(outcome.err.size(), 1u);
  }
}

TEST(EndToEndTest, ABadCommandLineOrScenarioEndsWithOneLine) {
  const auto temp = test_support::FreshTestFolder();
  const auto broken = temp / "broken.json";
  std::ofstream(broken) << "{\"boards\": [";
  // 100,000 levels deep, 200 KB: once a crash in quoting the value into the message.
  const auto deep = temp / "deep.json";
  // The brackets balance, so unlike broken.json this text is well formed; it is the nesting that
  // makes it hard to handle.
  std::ofstream(deep) << "{\"timing\": " << std::string(100000, '[') << std::string(100000, ']')
                      << ", \"boards\": []}";
  const auto unwritten = temp / "unwritten.txt";
  // 64 goes with arguments that are refused, including a detail path that is empty, a folder or in
  // a missing folder. 2 goes with acceptable arguments whose scenario can't be loaded, as in the
  // last case, where the detail path is good.
  const struct {
    std::vector<std::string> args;
    int status;
  } cases[] = {
      {{"--headless", "--frobnicate"}, 64},
      {{"--headless", "--clock", "41"}, 64},
      {{"--headless", "--list", "1,1"}, 64},
      {{"--check-slow-dio"}, 64},
      {{"--help=foo"}, 64},
      {{"--headless", "--headless"}, 64},
      {{"--headless", "--" + std::string(100000, 'x')}, 64},
      {{"--headless", "--detail", "/nonexistent/d.txt"}, 64},
      {{"--headless", "--detail", ""}, 64},
      {{"--headless", "--detail", temp.string()}, 64},
      {{"--headless", "--scenario", broken.string()}, 2},
      {{"--headless", "--scenario", "/nonexistent/bench.json"}, 2},
      {{"--headless", "--scenario", deep.string()}, 2},
      {{"--headless", "--detail", unwritten.string(), "--scenario", broken.string()}, 2},
  };
  for (const auto& c : cases) {
    // The last argument identifies the case, cut to 80 characters because one of them is 100,002
    // long.
    SCOPED_TRACE(c.args.back().substr(0, 80));
    const Outcome outcome = RunSim(c.args);
    EXPECT_EQ(outcome.status, c.status);
    EXPECT_TRUE(outcome.out.empty());
    // An ASSERT, since the lines below index err[0], which must exist.
    ASSERT_EQ(outcome.err.size(), 1u);
    EXPECT_EQ(outcome.err[0].rfind("fast-production-test-sim: ", 0), 0u) << outcome.err[0];
    // Holds for the 100,000-letter option and the deep value too, so a message can't quote its
    // input in full.
    EXPECT_LT(outcome.err[0].size(), 200u);
  }
  // The detail file was checked before the refused run, and not left behind.
  EXPECT_FALSE(std::filesystem::exists(unwritten));
  std::filesystem::remove(broken);
  std::filesystem::remove(deep);
}

TEST(EndToEndTest, WithoutADisplayOrAWindowOnlyAHeadlessRunGoesOn) {
  // A build with neither Qt nor the native Windows window has no window to show on any display.
  const std::string refusal =
      STATION_BUILD_HAS_WINDOW ? "no display to show the window on" : "this build has no window";
  // The three programs run while this array is being filled, before the loop looks at any outcome.
  const struct {
    Outcome outcome;
    std::string line;
  } refused[] = {
      {RunSim({}, Display::None),
       "fast-production-test-sim: " + refusal + "; --headless runs without one"},
      {RunSim({"--screenshot", "w.png"}, Display::None),
       "fast-production-test-sim: " + refusal + "; --headless runs without one"},
      {RunProduction({}, Display::None),
       "fast-production-test: " + refusal + "; --headless runs without one"},
  };
  for (const auto& c : refused) {
    EXPECT_EQ(c.outcome.status, 2);
    EXPECT_TRUE(c.outcome.out.empty());
    // Compares the whole of standard error: the right program name in front, and no second line.
    EXPECT_EQ(c.outcome.err, std::vector<std::string>{c.line});
  }

  // Also without a display, so --headless is what lets this run reach a verdict where the ones
  // above were refused.
  const Outcome headless =
      RunSim(With({"--headless", "--single", "0"}, "good-bench"), Display::None);
  EXPECT_EQ(headless.status, 0);
  EXPECT_TRUE(headless.err.empty()) << headless.err.front();
  EXPECT_EQ(headless.out.front(), "Overall: PASS");
}

}  // namespace
}  // namespace station::e2e
