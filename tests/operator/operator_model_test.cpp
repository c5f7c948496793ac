// The operator's side without a window: what each thing the operator does decides, and what the
// model asks its view to show.
#include <gtest/gtest.h>

#include <functional>

#include "log/memory_pane.h"
#include "operator/operator_model.h"
#include "recording_view.h"
#include "sim/bench.h"
#include "sim/default_bench.h"

namespace station::testing {
namespace {

class OperatorModelTest : public ::testing::Test {
 protected:
  MemoryPane result;
  MemoryPane detail{{"Memo1"}};
  OperatorModel model{
      {.library = std::make_shared<sim::Bench>(sim::DefaultBenchConfig(sim::Timing::Ideal))},
      result,
      detail};
  RecordingView view{model.station().log};

  void SetUp() override { model.Attach(&view); }
  std::vector<std::string> Entries(TestList list) { return model.Entries(list); }
};

TEST_F(OperatorModelTest, TheSliderReclocksThePlanAndClearsTheResultPane) {
  model.DetectionTick();
  ASSERT_GT(result.LineCount(), 0);  // the plan, announced
  model.MoveSlider(99);              // beyond the end: the slider's own limit
  EXPECT_EQ(model.SliderPosition(), kSliderMaxMHz);
  EXPECT_EQ(result.LineCount(), 0);
  EXPECT_FALSE(model.station().PlanAnnounced);
  EXPECT_EQ(model.station().plan[1].WriterClockMHz, 40u);
  EXPECT_EQ(model.station().plan[0].WriterClockMHz, 0u);  // the clock side never moves
  EXPECT_EQ(view.shown.back(), ModelChange::Clock);
}

TEST_F(OperatorModelTest, ArrowsMoveTheSelectedEntryAndSelectTheSourcesFirst) {
  model.MoveSelected(TestList::Available);  // nothing selected: nothing moves
  EXPECT_TRUE(Entries(TestList::RunOrder).empty());

  model.Select(TestList::Available, "Test 2");
  model.MoveSelected(TestList::Available);
  model.Select(TestList::Available, "Test 0");
  model.MoveSelected(TestList::Available);
  EXPECT_EQ(Entries(TestList::RunOrder), (std::vector<std::string>{"Test 2", "Test 0"}));
  EXPECT_EQ(model.RunListEntries(), Entries(TestList::RunOrder));
  EXPECT_EQ(model.Selected(TestList::Available), "Test 1");

  model.Select(TestList::RunOrder, "Test 2");
  model.MoveSelected(TestList::RunOrder);
  // Back in its sorted place; the target's selection stays on its entry.
  EXPECT_EQ(Entries(TestList::Available), (std::vector<std::string>{"Test 1", "Test 2", "Test 3"}));
  EXPECT_EQ(model.Selected(TestList::Available), "Test 1");
  EXPECT_EQ(model.Selected(TestList::RunOrder), "Test 0");

  model.Select(TestList::RunOrder, "Test 9");  // no such entry: nothing selected
  EXPECT_EQ(model.Selected(TestList::RunOrder), std::nullopt);
}

TEST_F(OperatorModelTest, AClickRunsTheTestAndASecondClickDuringItIsRefused) {
  model.DetectionTick();
  model.SetTestNumber(7);  // never a test that does not exist
  EXPECT_EQ(model.TestNumber(), kTestNumberMax);
  std::vector<ClickResult> duringRun;
  view.duringRun = [&] { duringRun.push_back(model.ClickTest(TestButton::Sequence)); };

  EXPECT_EQ(model.ClickTest(TestButton::Single), ClickResult::RunHeld);
  ASSERT_FALSE(duringRun.empty());
  EXPECT_EQ(duringRun.front(), ClickResult::Refused);
  EXPECT_EQ(model.Banner(), kPass);
  EXPECT_EQ(result.Line(0), "Overall: PASS");
  EXPECT_EQ(view.timer, DetectionTimerState::Running);  // detection goes on after the run
}

TEST_F(OperatorModelTest, DuringARunOnlyVerboseLogChanges) {
  model.DetectionTick();
  model.Select(TestList::Available, "Test 1");
  model.MoveSelected(TestList::Available);
  const std::size_t detailLines = detail.Lines().size();
  std::vector<bool> held;
  bool verboseTaken = false;
  view.duringRun = [&] {
    if (!held.empty()) return;
    held.push_back(model.ControlsHeld());
    const std::vector<std::string> paneDuringRun = result.Lines();
    model.MoveSlider(40);
    model.Select(TestList::RunOrder, "Test 1");
    model.MoveSelected(TestList::RunOrder);
    model.SetOption(OperatorOption::CheckFifoSize, true);
    model.SetTestNumber(2);
    model.ClearFifo(BoardRole::UnderTest, FifoClear::Soft);
    // Read live by the stream reader; set back at once, for a short run.
    model.SetOption(OperatorOption::VerboseLog, true);
    verboseTaken = model.Option(OperatorOption::VerboseLog);
    model.SetOption(OperatorOption::VerboseLog, false);
    EXPECT_EQ(result.Lines(), paneDuringRun);  // nothing cleared in the middle of the run
  };
  EXPECT_EQ(model.ClickTest(TestButton::Sequence), ClickResult::RunHeld);
  EXPECT_EQ(held, std::vector<bool>{true});
  EXPECT_FALSE(model.ControlsHeld());
  EXPECT_EQ(model.SliderPosition(), 1);
  EXPECT_EQ(model.station().plan[1].WriterClockMHz, 1u);
  EXPECT_EQ(Entries(TestList::RunOrder), std::vector<std::string>{"Test 1"});
  EXPECT_FALSE(model.CheckFifoSize());
  EXPECT_EQ(model.TestNumber(), 0);
  EXPECT_TRUE(verboseTaken);
  for (std::size_t i = detailLines; i < detail.Lines().size(); ++i) {
    EXPECT_EQ(detail.Line(static_cast<int>(i)).rfind("Clearing", 0), std::string::npos);
  }
}

TEST_F(OperatorModelTest, NothingListedAndNoCheckTickedStartsNoRun) {
  model.DetectionTick();
  EXPECT_EQ(model.ClickTest(TestButton::Sequence), ClickResult::NoRun);
  EXPECT_EQ(result.Lines(), std::vector<std::string>{"No tests listed."});
  EXPECT_EQ(model.Banner(), kIdle);
}

TEST_F(OperatorModelTest, AClickWithoutBoardsStartsNoRun) {
  EXPECT_EQ(model.ClickTest(TestButton::Single), ClickResult::NoRun);  // no tick: no board known
  EXPECT_EQ(result.Lines(), std::vector<std::string>{"No reference board found."});
  EXPECT_EQ(model.Banner(), kIdle);
}

TEST_F(OperatorModelTest, OnceClosedDetectionNeverStartsAgain) {
  model.Close();
  model.StartCheckTime();
  EXPECT_FALSE(model.IsCheckTimeEnabled());
  EXPECT_EQ(view.timer, DetectionTimerState::Stopped);
}

}  // namespace
}  // namespace station::testing
