// The 100 ms detection tick as the operator model decides it, on simulated benches. Ticks are
// driven by calling the model; the timer's real time is not the point here.
#include <gtest/gtest.h>

#include <memory>

#include "engine/set_status.h"
#include "log/memory_pane.h"
#include "operator/operator_model.h"
#include "sim/bench.h"
#include "sim/default_bench.h"

namespace station::testing {
namespace {

// Compared with the whole result pane, so a plan written twice would show as ten lines and fail.
const std::vector<std::string> kPlanAt1 = {
    "Test 0 => Test board writing to reference board (1MHz clock source).",
    "Test 1 => Test board (1MHz clock source) writing to reference board.",
    "Test 2 => Reference board writing to test board (1MHz clock source).",
    "Test 3 => Reference board (1MHz clock source) writing to test board.",
    "Streaming Size: 32768 words"};

// A model on a bench, with the panes a view would own.
struct ModelOnBench {
  // The panes are declared before the model, so they exist when it is given them and are destroyed
  // after it.
  explicit ModelOnBench(std::shared_ptr<sim::Bench> bench)
      : model({.library = bench}, result, detail) {}
  MemoryPane result;
  MemoryPane detail{{"Memo1"}};
  OperatorModel model;
};

class DetectionTickTest : public ::testing::Test {
 protected:
  std::shared_ptr<sim::Bench> bench =
      std::make_shared<sim::Bench>(sim::DefaultBenchConfig(sim::Timing::Ideal));
  // The order of these members matters: the bench must exist before the model is built on it, and
  // the two references below lead into this object.
  ModelOnBench on{bench};
  OperatorModel& model = on.model;
  Station& station = model.station();
};

TEST_F(DetectionTickTest, BothBoardsFoundEnableTheButtonAndThePlanIsWrittenOnce) {
  // Gives the first tick a verdict to reset; on an idle banner the check below would prove
  // nothing.
  SetStatus(station, model, kPass);
  model.DetectionTick();
  EXPECT_EQ(model.DetRefLabel(), "FOUND @ 0");
  EXPECT_EQ(model.DetTestLabel(), "FOUND @ 1");
  EXPECT_TRUE(model.Enabled(Control::SequenceButton));
  EXPECT_EQ(BannerText(model.Banner()), "");  // the first tick always resets the banner
  EXPECT_EQ(station.log.ResultPane().Lines(), kPlanAt1);
  model.DetectionTick();
  // The second tick finds the same boards and a plan already announced, so it adds no lines.
  EXPECT_EQ(station.log.ResultPane().Lines(), kPlanAt1);
}

TEST_F(DetectionTickTest, AVerdictStaysWhileABoardIsAwayAndGoesWhenTheNextIsPlugged) {
  model.DetectionTick();
  // Set only after a first tick, because that one resets the banner whatever it finds.
  SetStatus(station, model, kPass);
  bench->Unplug(1);
  model.DetectionTick();
  EXPECT_EQ(model.DetTestLabel(), "(none found)");
  EXPECT_FALSE(model.Enabled(Control::SequenceButton));
  // A combination that changed because a board went away keeps the verdict, though label and
  // button follow the scan at once.
  EXPECT_EQ(BannerText(model.Banner()), "PASS");

  SetStatus(station, model, kFail);
  model.DetectionTick();  // unchanged combination: the banner stays
  EXPECT_EQ(BannerText(model.Banner()), "FAIL");
  // Back at the same index 1. What clears the banner is that both boards are found again, not that
  // a different board came.
  bench->Plug(sim::BoardSpec{1, sim::kUnderTestProductId, {}});
  model.DetectionTick();
  EXPECT_EQ(model.DetTestLabel(), "FOUND @ 1");
  EXPECT_TRUE(model.Enabled(Control::SequenceButton));
  EXPECT_EQ(BannerText(model.Banner()), "");
}

TEST_F(DetectionTickTest, NoBoardsStillGetThePlan) {
  ModelOnBench bare(std::make_shared<sim::Bench>(sim::BenchConfig{sim::Timing::Ideal, {}, {}, {}}));
  bare.model.DetectionTick();
  EXPECT_EQ(bare.model.DetRefLabel(), "(not found)");
  EXPECT_EQ(bare.model.DetTestLabel(), "(none found)");
  EXPECT_FALSE(bare.model.Enabled(Control::SequenceButton));
  // The plan depends on the clock and not on the boards, so it is the same five lines as with both
  // boards found.
  EXPECT_EQ(bare.result.Lines(), kPlanAt1);
}

TEST_F(DetectionTickTest, ASliderMoveBringsThePlanBackWithTheNewClock) {
  model.DetectionTick();
  model.MoveSlider(40);
  // The move itself empties the pane; the plan comes back only with the next tick, which finds it
  // not yet announced.
  EXPECT_EQ(station.log.ResultPane().LineCount(), 0);
  model.DetectionTick();
  const auto lines = station.log.ResultPane().Lines();
  ASSERT_EQ(lines.size(), 5u);
  EXPECT_EQ(lines[0], "Test 0 => Test board writing to reference board (40MHz clock source).");
  EXPECT_EQ(lines[3], "Test 3 => Reference board (40MHz clock source) writing to test board.");
}

TEST_F(DetectionTickTest, ATickWhileTheTimerIsStoppedDoesNothing) {
  model.StopCheckTime();
  model.DetectionTick();
  // Both labels still show the captions they start with, because no scan has replaced them.
  EXPECT_EQ(model.DetRefLabel(), "DetRefLabel");
  EXPECT_EQ(model.DetTestLabel(), "DetTestLabel");
  EXPECT_EQ(station.log.ResultPane().LineCount(), 0);
  // Shows that the tick returns before it reaches the bench, not merely that it shows nothing.
  EXPECT_EQ(bench->DioCalls(), 0u);
}

}  // namespace
}  // namespace station::testing
