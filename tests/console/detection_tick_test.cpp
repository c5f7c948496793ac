// The 100 ms detection tick as the window shows it, on simulated benches. Ticks are driven by
// calling the handler; the timer's real time is not the point here.
#include <QLabel>
#include <QPushButton>
#include <QSlider>

#include "engine/set_status.h"
#include "form_fixture.h"

namespace station::testing {
namespace {

// The whole result pane after a tick with the clock at 1 MHz. Tests compare it line for line, so
// wording, order and count all matter.
const std::vector<std::string> kPlanAt1 = {
    "Test 0 => Test board writing to reference board (1MHz clock source).",
    "Test 1 => Test board (1MHz clock source) writing to reference board.",
    "Test 2 => Reference board writing to test board (1MHz clock source).",
    "Test 3 => Reference board (1MHz clock source) writing to test board.",
    "Streaming Size: 32768 words"};

// Each test gets its own bench and form. The members initialize in declaration order, so the bench
// must stand before the form made from it, and the form before the station reference taken from
// it.
class DetectionTickTest : public ::testing::Test {
 protected:
  std::shared_ptr<sim::Bench> bench = IdealDefaultBench();
  std::unique_ptr<TMainForm> form = MakeForm(bench);
  Station& station = form->station();

  QString Text(const char* label) { return Control<QLabel>(*form, label)->text(); }
  bool ButtonEnabled() { return Control<QPushButton>(*form, "TestNewButton")->isEnabled(); }
  QString Banner() { return Text("PassFailLabel"); }
};

TEST_F(DetectionTickTest, BothBoardsFoundEnableTheButtonAndThePlanIsWrittenOnce) {
  // A verdict is set first, so that the empty banner below proves the tick cleared it.
  SetStatus(station, form->model(), kPass);
  form->CheckTimeTimerTick();
  EXPECT_EQ(Text("DetRefLabel"), "FOUND @ 0");
  EXPECT_EQ(Text("DetTestLabel"), "FOUND @ 1");
  EXPECT_TRUE(ButtonEnabled());
  EXPECT_EQ(Banner(), "");  // the first tick always resets the banner
  EXPECT_EQ(station.log.ResultPane().Lines(), kPlanAt1);
  // With the same boards still found, a second write of the plan would leave ten lines instead of
  // five.
  form->CheckTimeTimerTick();
  EXPECT_EQ(station.log.ResultPane().Lines(), kPlanAt1);
}

TEST_F(DetectionTickTest, AVerdictStaysWhileABoardIsAwayAndGoesWhenTheNextIsPlugged) {
  // This tick uses up the first tick's banner reset; without it the verdict set next would be
  // cleared for that reason.
  form->CheckTimeTimerTick();
  SetStatus(station, form->model(), kPass);
  bench->Unplug(1);
  form->CheckTimeTimerTick();
  EXPECT_EQ(Text("DetTestLabel"), "(none found)");
  EXPECT_FALSE(ButtonEnabled());
  EXPECT_EQ(Banner(), "PASS");

  // Changing PASS to FAIL while the board is still away shows that the tick leaves alone whatever
  // verdict stands, not just the earlier one.
  SetStatus(station, form->model(), kFail);
  form->CheckTimeTimerTick();  // unchanged combination: the banner stays
  EXPECT_EQ(Banner(), "FAIL");
  // The board returns at the same index 1, so going from none found to found is what clears the
  // banner.
  bench->Plug(sim::BoardSpec{1, sim::kUnderTestProductId, {}});
  form->CheckTimeTimerTick();
  EXPECT_EQ(Text("DetTestLabel"), "FOUND @ 1");
  EXPECT_TRUE(ButtonEnabled());
  EXPECT_EQ(Banner(), "");
}

TEST_F(DetectionTickTest, NoBoardsStillGetThePlan) {
  // The fixture's bench has both boards, so this test builds its own form on a bench without any.
  auto empty = std::make_shared<sim::Bench>(sim::BenchConfig{sim::Timing::Ideal, {}, {}, {}});
  auto bare = MakeForm(empty);
  bare->CheckTimeTimerTick();
  EXPECT_EQ(Control<QLabel>(*bare, "DetRefLabel")->text(), "(not found)");
  EXPECT_EQ(Control<QLabel>(*bare, "DetTestLabel")->text(), "(none found)");
  EXPECT_FALSE(Control<QPushButton>(*bare, "TestNewButton")->isEnabled());
  EXPECT_EQ(bare->station().log.ResultPane().Lines(), kPlanAt1);
}

TEST_F(DetectionTickTest, ASliderMoveBringsThePlanBackWithTheNewClock) {
  form->CheckTimeTimerTick();
  // The move itself empties the pane at once; the plan returns only with the next tick, now naming
  // 40MHz.
  Control<QSlider>(*form, "TrackBar1")->setValue(40);
  EXPECT_EQ(station.log.ResultPane().LineCount(), 0);
  form->CheckTimeTimerTick();
  const auto lines = station.log.ResultPane().Lines();
  // Stops the test here on a wrong count, since the lines are indexed up to 3 below.
  ASSERT_EQ(lines.size(), 5u);
  EXPECT_EQ(lines[0], "Test 0 => Test board writing to reference board (40MHz clock source).");
  EXPECT_EQ(lines[3], "Test 3 => Reference board (40MHz clock source) writing to test board.");
}

TEST_F(DetectionTickTest, ATickWhileTheTimerIsStoppedDoesNothing) {
  form->model().StopCheckTime();
  form->CheckTimeTimerTick();
  // The labels still hold the text they had before any tick, and zero DIO calls show that the
  // bench was not even asked.
  EXPECT_EQ(Text("DetRefLabel"), "DetRefLabel");
  EXPECT_EQ(Text("DetTestLabel"), "DetTestLabel");
  EXPECT_EQ(station.log.ResultPane().LineCount(), 0);
  EXPECT_EQ(bench->DioCalls(), 0u);
}

}  // namespace
}  // namespace station::testing
