// What the operator is told: a verdict that stays on the banner until it can be acted on, where
// the verdict stands in the result pane, and why no run can start.
#include <gtest/gtest.h>

#include "log/memory_pane.h"
#include "operator/operator_model.h"
#include "sim/bench.h"
#include "sim/default_bench.h"
#include "sim/fault_builders.h"

namespace station::testing {
namespace {

// Where the default bench has its board under test: unplugging this index makes the scan find
// none.
constexpr DeviceIndex kUut = 1;

// A model on a default bench with faults, boards or a library problem added. The model is built in
// the constructor's body, once the bench is configured, hence the pointer; as the last member it
// is destroyed before the panes it writes to.
class VerdictModel {
 public:
  // libraryProblem is only a text handed to the model; the bench keeps its boards all the same.
  explicit VerdictModel(std::vector<sim::Fault> faults = {},
                        std::vector<sim::BoardSpec> extraBoards = {},
                        std::string libraryProblem = {}) {
    sim::BenchConfig config = sim::DefaultBenchConfig(sim::Timing::Ideal);
    config.faults = std::move(faults);
    for (auto& board : extraBoards) config.boards.push_back(std::move(board));
    bench = std::make_shared<sim::Bench>(std::move(config));
    model = std::make_unique<OperatorModel>(
        OperatorSetup{.library = bench, .boardLibraryProblem = std::move(libraryProblem)}, result,
        detail);
  }

  void ListAllTests() {
    // Listed by name, since after a move the selection passes to another entry. The run order
    // becomes 0, 1, 2, 3.
    for (const char* test : {"Test 0", "Test 1", "Test 2", "Test 3"}) {
      model->Select(TestList::Available, test);
      model->MoveSelected(TestList::Available);
    }
  }

  MemoryPane result;
  MemoryPane detail{{"Memo1"}};
  std::shared_ptr<sim::Bench> bench;
  std::unique_ptr<OperatorModel> model;
};

TEST(OperatorVerdict, StaysOnTheBannerWhileABoardIsAwayAndGoesWhenBothAreFoundAgain) {
  for (const StatusCode verdict : {kPass, kFail}) {
    SCOPED_TRACE(verdict);
    // A failing bench: the board under test's inputs stuck, caught by Slow DIO.
    VerdictModel station(verdict == kFail ? std::vector{sim::InputStuckFault(kUut, 0x1, 0)}
                                          : std::vector<sim::Fault>{});
    OperatorModel& model = *station.model;
    model.DetectionTick();
    // No test is listed here, so without a ticked check the click would start no run.
    model.SetOption(OperatorOption::CheckSlowDio, true);
    ASSERT_EQ(model.ClickTest(TestButton::Sequence), ClickResult::RunHeld);
    ASSERT_EQ(model.Banner(), verdict);

    station.bench->Unplug(kUut);
    // Fifty ticks stand for five seconds at the 100 ms period: the verdict must outlast a slow
    // change of boards, not just one scan.
    for (int tick = 0; tick < 50; ++tick) model.DetectionTick();
    EXPECT_EQ(model.Banner(), verdict) << "the labels show the scan; the banner keeps the verdict";
    EXPECT_EQ(model.DetTestLabel(), "(none found)");

    station.bench->Plug(sim::BoardSpec{kUut, sim::kUnderTestProductId, {}});
    // A single tick is enough, since it is the one that sees both boards found again.
    model.DetectionTick();
    EXPECT_EQ(model.Banner(), kIdle) << "the next board is in";
  }
}

TEST(OperatorVerdict, AFailWhoseBoardWentDuringTheRunStaysUntilTheNextClick) {
  // Unplugged in Slow DIO's first pass: the run ends within one tick of its start.
  VerdictModel station({sim::UnplugFault(kUut, 4 + 2 + 4 * 10)});
  OperatorModel& model = *station.model;
  model.DetectionTick();
  model.SetOption(OperatorOption::CheckSlowDio, true);
  ASSERT_EQ(model.ClickTest(TestButton::Sequence), ClickResult::RunHeld);
  // The first of these ticks misses a board that the last tick before the run had found. That
  // change must not wipe the verdict.
  for (int tick = 0; tick < 50; ++tick) model.DetectionTick();
  EXPECT_EQ(model.Banner(), kFail);

  // The next click says why it starts nothing, and the banner goes back to idle.
  EXPECT_EQ(model.ClickTest(TestButton::Sequence), ClickResult::NoRun);
  EXPECT_EQ(model.Banner(), kIdle);
}

TEST(OperatorVerdict, TheVerdictLinesAreTheOverallLineAndTheFirstFail) {
  VerdictModel passing;
  passing.model->DetectionTick();
  EXPECT_EQ(passing.model->LastVerdictLines(), std::nullopt) << "the plan holds no verdict";
  passing.ListAllTests();
  passing.model->ClickTest(TestButton::Sequence);
  const std::optional<VerdictLines> passed = passing.model->LastVerdictLines();
  ASSERT_TRUE(passed.has_value());
  // Line numbers count from 0 and refer to the result pane: the overall line heads it.
  EXPECT_EQ(passed->overall, 0);
  EXPECT_EQ(passed->firstFail, std::nullopt);

  VerdictModel failing({sim::InputStuckFault(kUut, 0x1, 0)});
  failing.model->DetectionTick();
  failing.model->SetOption(OperatorOption::CheckSlowDio, true);
  failing.model->ClickTest(TestButton::Sequence);
  const std::optional<VerdictLines> failed = failing.model->LastVerdictLines();
  ASSERT_TRUE(failed.has_value());
  // ASSERT and not EXPECT: the test has to stop here, because reading an empty optional below
  // would be undefined.
  ASSERT_TRUE(failed->firstFail.has_value());
  EXPECT_EQ(failing.result.Line(failed->overall), "Overall: FAIL");
  // The first fail is the line of the step that failed, which lies below the overall line.
  EXPECT_EQ(failing.result.Line(*failed->firstFail), "Write ABC, Read D: FAIL");
}

TEST(OperatorVerdict, WithoutTheBoardLibraryTheOperatorIsToldWhyNothingIsFound) {
  const std::string why = "Board library not found: libtervex.so not found in /opt/station";
  VerdictModel station({}, {}, why);
  OperatorModel& model = *station.model;
  model.DetectionTick();
  // Both default boards are on the bench, yet the labels give the library as the reason instead of
  // a scan result.
  EXPECT_EQ(model.DetRefLabel(), "(no board library)");
  EXPECT_EQ(model.DetTestLabel(), "(no board library)");
  ASSERT_GT(station.result.LineCount(), 0);
  EXPECT_EQ(station.result.Line(0), why);

  model.MoveSlider(5);  // the pane is written anew: the reason heads it again
  model.DetectionTick();
  EXPECT_EQ(station.result.Line(0), why);

  model.SetOption(OperatorOption::CheckSlowDio, true);
  EXPECT_EQ(model.ClickTest(TestButton::Sequence), ClickResult::NoRun);
  // The click replaces the pane's text, plan included, so the reason stands alone and is not
  // written a second time.
  EXPECT_EQ(station.result.Lines(), std::vector<std::string>{why});
}

TEST(OperatorVerdict, AClickWithTwoBoardsUnderTestSaysWhatTheLabelSays) {
  // Joins the default bench's board at index 1, so two boards report the product id of a board
  // under test.
  VerdictModel station({}, {sim::BoardSpec{2, sim::kUnderTestProductId, {}}});
  OperatorModel& model = *station.model;
  model.DetectionTick();
  EXPECT_EQ(model.DetTestLabel(), "(too many found)");
  model.SetOption(OperatorOption::CheckSlowDio, true);
  EXPECT_EQ(model.ClickTest(TestButton::Sequence), ClickResult::NoRun);
  // The model does not pick one of the two: it starts nothing, and this line takes the place of
  // the plan.
  EXPECT_EQ(station.result.Lines(), std::vector<std::string>{"Too many boards under test found."});
}

}  // namespace
}  // namespace station::testing
