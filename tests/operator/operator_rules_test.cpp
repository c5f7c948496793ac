// What the model decides for every view: which controls take input, the test number's text, a
// close asked for during a run, input given during a run, and the words the operator reads.
#include <gtest/gtest.h>

#include <chrono>
#include <string>
#include <vector>

#include "log/memory_pane.h"
#include "operator/operator_model.h"
#include "operator/operator_texts.h"
#include "operator/test_number.h"
#include "recording_view.h"
#include "sim/bench.h"
#include "sim/default_bench.h"

namespace station::testing {
namespace {

// A model on a simulated bench with a recording view attached. The view's duringRun hook lets a
// test act in the middle of a run, which ClickTest otherwise holds until its end. The view is
// declared after the model because it is built on the model's log.
class OperatorRulesTest : public ::testing::Test {
 protected:
  std::shared_ptr<sim::Bench> bench =
      std::make_shared<sim::Bench>(sim::DefaultBenchConfig(sim::Timing::Ideal));
  MemoryPane result;
  MemoryPane detail{{"Memo1"}};
  OperatorModel model{{.library = bench}, result, detail};
  RecordingView view{model.station().log};

  void SetUp() override { model.Attach(&view); }

  // The controls that take input now.
  std::vector<Control> EnabledNow() const {
    std::vector<Control> enabled;
    for (const Control control : kControls) {
      if (model.Enabled(control)) enabled.push_back(control);
    }
    return enabled;
  }
};

// Goes through kControls in the same order as EnabledNow, so the two lists can be compared with
// ==.
std::vector<Control> AllBut(std::vector<Control> left_out) {
  std::vector<Control> controls;
  for (const Control control : kControls) {
    if (std::find(left_out.begin(), left_out.end(), control) == left_out.end()) {
      controls.push_back(control);
    }
  }
  return controls;
}

TEST_F(OperatorRulesTest,
       DuringARunEveryControlButVerboseLogIsHeldAndTheSequenceButtonFollowsTheScan) {
  EXPECT_EQ(EnabledNow(), AllBut({}));  // before the first scan, as the design's window starts
  bench->Unplug(1);
  model.DetectionTick();
  // With a board missing only the sequence button is held; the single-test button still takes a
  // click, which then says why nothing starts.
  EXPECT_EQ(EnabledNow(), AllBut({Control::SequenceButton}));
  bench->Plug(sim::BoardSpec{1, sim::kUnderTestProductId, {}});
  model.DetectionTick();
  EXPECT_EQ(EnabledNow(), AllBut({}));

  std::vector<std::vector<Control>> duringRun;
  view.duringRun = [&] {
    // The hook can be called many times in one run; the first snapshot is enough.
    if (duringRun.empty()) duringRun.push_back(EnabledNow());
  };
  ASSERT_EQ(model.ClickTest(TestButton::Single), ClickResult::RunHeld);
  ASSERT_EQ(duringRun.size(), 1u);
  EXPECT_EQ(duringRun.front(), std::vector<Control>{Control::VerboseLog});
  // The end of the run gives every control back without another detection tick.
  EXPECT_EQ(EnabledNow(), AllBut({}));
}

TEST(TestNumberRules, OnlyDigitsAndALeadingSignCanBeTyped) {
  // Judges text that is still being typed: an empty field and a lone sign hold no number yet but
  // must be let through, or a sign could not be entered before its digits.
  const struct {
    const char* text;
    bool typeable;
  } cases[] = {{"", true},    {"0", true},    {"-12", true},  {"+3", true},
               {"-", true},   {"2.5", false}, {"2,5", false}, {"a", false},
               {" 2", false}, {"2-", false},  {"+-1", false}, {"1e2", false}};
  for (const auto& c : cases) {
    EXPECT_EQ(TestNumberTypeable(c.text), c.typeable) << '"' << c.text << '"';
  }
}

TEST(TestNumberRules, ACommittedTextRunsItsNumberPulledIntoRangeElseZero) {
  // whole is the number the text holds, if any; runs is the test that is then run. 9 is read as 9
  // and pulled down to 3, -2 is pulled up to 0. Blanks around a number are accepted here, though
  // they cannot be typed. A number too large for int counts as no number, so it gives 0 and not
  // the highest test.
  const struct {
    const char* text;
    std::optional<int> whole;
    int runs;
  } cases[] = {{"9", 9, 3},
               {"-2", -2, 0},
               {"2", 2, 2},
               {"+1", 1, 1},
               {" 3 ", 3, 3},
               {"-", std::nullopt, 0},
               {"+", std::nullopt, 0},
               {"", std::nullopt, 0},
               {"2.5", std::nullopt, 0},
               {"2-", std::nullopt, 0},
               {"99999999999", std::nullopt, 0}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text);
    EXPECT_EQ(WholeNumber(c.text), c.whole);
    EXPECT_EQ(CommittedTestNumber(c.text), c.runs);
  }
}

TEST_F(OperatorRulesTest, TypedTextSetsTheNumberItHoldsWithinRange) {
  // The order matters: each text without a number follows one that set a number above 0 (9 gives
  // 3, then a lone sign gives 0), so a model that merely kept the old number would fail.
  for (const auto& [typed, number] :
       std::vector<std::pair<std::string, int>>{{"2", 2}, {"9", 3}, {"-", 0}, {"1", 1}, {"", 0}}) {
    model.TypeTestNumber(typed);
    EXPECT_EQ(model.TestNumber(), number) << typed;
  }
}

TEST_F(OperatorRulesTest, ACloseDuringARunWaitsForItsEndAndTheCaptionSaysSo) {
  EXPECT_EQ(model.AskClose(), CloseAnswer::Now);
  // A close answered with Now leaves no request behind to be taken later.
  EXPECT_FALSE(model.TakeCloseAfterRun());

  model.DetectionTick();
  std::vector<CloseAnswer> answers;
  std::vector<bool> taken;
  view.duringRun = [&] {
    // The first request is noted for the end of the run, the second finds it already waiting.
    // Later calls of the hook would only repeat that answer.
    if (answers.size() < 2) answers.push_back(model.AskClose());
    // Tried at each call of the hook: it must give false while the run holds and must not use up
    // the request, which is still there to take afterwards.
    taken.push_back(model.TakeCloseAfterRun());
  };
  ASSERT_EQ(model.ClickTest(TestButton::Single), ClickResult::RunHeld);
  EXPECT_EQ(answers, (std::vector<CloseAnswer>{CloseAnswer::AfterRun, CloseAnswer::StillWaiting}));
  EXPECT_EQ(std::count(taken.begin(), taken.end(), true), 0);  // not while the run holds
  EXPECT_TRUE(model.TakeCloseAfterRun());
  EXPECT_FALSE(model.TakeCloseAfterRun());  // once
  // Taking the request also forgets it, so a new one is answered as if none had been made.
  EXPECT_EQ(model.AskClose(), CloseAnswer::Now);

  // The three escaped bytes are an em dash in UTF-8. The space after them ends the last escape; a
  // hex digit there would be read as part of it.
  EXPECT_EQ(ClosingCaption("Velmar"), "Closing when this run ends \xE2\x80\x94 Velmar");
}

TEST_F(OperatorRulesTest, InputGivenDuringARunIsDroppedUntilTheViewHasDroppedIt) {
  EXPECT_FALSE(model.DropsInput());
  EXPECT_EQ(model.ClickTest(TestButton::Single), ClickResult::NoRun);  // no board known yet
  // A click that starts no run leaves nothing to drop, so the operator's next input counts.
  EXPECT_FALSE(model.DropsInput());

  model.DetectionTick();
  std::vector<bool> duringRun;
  view.duringRun = [&] { duringRun.push_back(model.DropsInput()); };
  ASSERT_EQ(model.ClickTest(TestButton::Single), ClickResult::RunHeld);
  ASSERT_FALSE(duringRun.empty());
  EXPECT_EQ(std::count(duringRun.begin(), duringRun.end(), false), 0);
  // The end of the run does not lift this by itself. It holds until the view reports through
  // InputDropped that it has emptied its queue; otherwise clicks made during the run would act
  // after it.
  EXPECT_TRUE(model.DropsInput());  // what was queued meanwhile goes too
  model.InputDropped();
  EXPECT_FALSE(model.DropsInput());
}

TEST_F(OperatorRulesTest, TheWordsTheOperatorReads) {
  EXPECT_EQ(kDetectionTickPeriod, std::chrono::milliseconds(100));
  const struct {
    StatusCode status;
    const char* banner;
  } banners[] = {{kIdle, ""}, {kTesting, "Testing..."}, {kPass, "PASS"}, {kFail, "FAIL"}};
  for (const auto& b : banners) EXPECT_EQ(BannerText(b.status), b.banner) << b.status;

  // Before the first tick the labels show their design captions, not a scan result.
  EXPECT_EQ(model.DetRefLabel(), CaptionOf(Caption::DetRefLabel));
  EXPECT_EQ(model.DetTestLabel(), CaptionOf(Caption::DetTestLabel));
  EXPECT_EQ(CaptionOf(Caption::DetRefLabel), "DetRefLabel");
  EXPECT_EQ(CaptionOf(Caption::TestNumber), "Test Number To Run");
  EXPECT_EQ(CaptionOf(Control::SequenceButton), "Run all steps in listed sequence");
  EXPECT_EQ(CaptionOf(Control::Slider), "");
  EXPECT_EQ(ClockReadout(kSliderMaxMHz), "40 MHz");
  EXPECT_EQ(WindowCaption("0.9.4.12", " (simulated bench)"),
            "Velmar-PX Fast Production Test, Kestrel5 \xE2\x80\x94 v0.9.4.12 (simulated bench)");
  for (const Control control : kControls) {
    // The controls without words of their own. The test number's words are a separate caption,
    // checked above as Caption::TestNumber.
    const bool captioned = control != Control::Slider && control != Control::AvailableList &&
                           control != Control::RunOrderList && control != Control::TestNumber;
    // Checks both ways: a control added to kControls without a caption fails here until it gets
    // one or is listed above.
    EXPECT_EQ(CaptionOf(control).empty(), !captioned) << static_cast<int>(control);
  }
}

}  // namespace
}  // namespace station::testing
