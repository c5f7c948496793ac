// Production mode in the operator model: the plan applied and held, the serial scanned before
// each run, the retest line and the record's board, and the operator's name.
#include <gtest/gtest.h>

#include <map>

#include "log/memory_pane.h"
#include "operator/operator_model.h"
#include "recording_view.h"
#include "sim/bench.h"
#include "sim/default_bench.h"

namespace station::testing {
namespace {

// Records nothing: it answers the retest question from its table and keeps the boards named.
class BoardsRecorder final : public RunRecorder {
 public:
  // Each question is noted before it is answered, so a test can tell how often and for which
  // serial the model asked. A serial missing from the table gives nullopt, which stands for a
  // board with no earlier run.
  std::optional<EarlierRun> LatestRunOf(const std::string& serial) override {
    asked.push_back(serial);
    const auto found = earlier.find(serial);
    if (found == earlier.end()) return std::nullopt;
    return found->second;
  }
  void NextRunIs(BoardRun board) override { named.push_back(std::move(board)); }
  void BeforeClick(Log&) override {}
  // A click that ends without an outcome leaves the count alone, so this counts runs and not
  // clicks.
  void AfterClick(std::optional<RunOutcome> outcome, Log&) override {
    runs += outcome.has_value() ? 1 : 0;
  }
  void WaitUntilSaved() override {}
  void Finish() override {}

  std::map<std::string, EarlierRun> earlier;
  std::vector<std::string> asked;
  std::vector<BoardRun> named;
  int runs = 0;
};

// Goes through the same reader that a station's keys go through, so the fixture holds a plan that
// was really parsed. The keys must form a valid plan, because the settings are dereferenced
// straight after the mode is checked.
ProductionSettings Settings(const std::map<std::string, std::string>& keys) {
  const ProductionSettingsRead read =
      ReadProductionSettings([&keys](const char* key) -> std::optional<std::string> {
        const auto found = keys.find(key);
        // Spelling out the optional type gives both arms of the conditional a common type; nullopt
        // and a plain string have none.
        return found == keys.end() ? std::nullopt : std::optional<std::string>(found->second);
      });
  EXPECT_EQ(read.mode, ProductionMode::On) << read.problem;
  return *read.settings;
}

class ProductionModelTest : public ::testing::Test {
 protected:
  // TEST_F needs a default constructor, and the default argument provides it with a plan of two
  // tests, two checks, clock 5 and a serial pattern. A derived fixture passes its own keys to get
  // another plan.
  explicit ProductionModelTest(
      std::map<std::string, std::string> keys = {{"plan", "2,0"},
                                                 {"checks", "dio-config,fifo-size"},
                                                 {"clock", "5"},
                                                 {"serial", "SN-[0-9]{4}"}})
      : model({.library = std::make_shared<sim::Bench>(sim::DefaultBenchConfig(sim::Timing::Ideal)),
               .production = Settings(keys)},
              result, detail) {}

  // The view and the recorder are in place before the first detection tick, so a test body starts
  // with the model connected and the bench already looked at.
  void SetUp() override {
    model.Attach(&view);
    model.SetRecorder(&recorder);
    model.DetectionTick();
  }

  // Types the whole serial and presses Enter, as one scan does. The result is that of Enter, so a
  // refusal comes back as NoRun.
  ClickResult Scan(const std::string& serial) {
    model.TypeSerial(serial);
    return model.EnterSerial();
  }

  // The order of these members matters: the panes are constructed before the model that writes to
  // them, and the model before the view, which takes its log from the model's station.
  MemoryPane result;
  MemoryPane detail{{"Memo1"}};
  OperatorModel model;
  RecordingView view{model.station().log};
  BoardsRecorder recorder;
};

TEST_F(ProductionModelTest, ThePlanIsAppliedAndHeld) {
  // Run once before and once after the attempts to change the plan. Order "2,0" leaves tests 1 and
  // 3 available, the two checks named are on and slow-dio is off, and clock 5 shows both on the
  // slider and in the station's own plan.
  const auto planHeld = [this] {
    EXPECT_EQ(model.Entries(TestList::RunOrder), (std::vector<std::string>{"Test 2", "Test 0"}));
    EXPECT_EQ(model.Entries(TestList::Available), (std::vector<std::string>{"Test 1", "Test 3"}));
    EXPECT_TRUE(model.CheckDioConfig());
    EXPECT_FALSE(model.CheckSlowDio());
    EXPECT_TRUE(model.CheckFifoSize());
    EXPECT_EQ(model.SliderPosition(), 5);
    EXPECT_EQ(model.station().plan[1].WriterClockMHz, 5u);
    EXPECT_EQ(model.TestNumber(), 0);
  };
  planHeld();
  // Of all the controls just two stay open: the verbose log, which the plan does not cover, and
  // the sequence button, which starts the scanned run.
  for (const Control control : kControls) {
    const bool open = control == Control::VerboseLog || control == Control::SequenceButton;
    EXPECT_EQ(model.Enabled(control), open) << CaptionOf(control);
  }
  // Drops the changes reported during setup, so that the comparison below sees just those caused
  // by the attempts.
  view.shown.clear();
  // These calls go straight to the model, past the disabled controls, so the refusal has to come
  // from the model itself and not from a greyed-out window.
  model.MoveSlider(30);
  model.Select(TestList::Available, "Test 1");
  model.MoveSelected(TestList::Available);
  model.Select(TestList::RunOrder, "Test 2");
  model.MoveSelected(TestList::RunOrder);
  model.SetOption(OperatorOption::CheckDioConfig, false);
  model.SetOption(OperatorOption::CheckSlowDio, true);
  model.TypeTestNumber("3");
  const std::size_t detailLines = detail.Lines().size();
  model.ClearFifo(BoardRole::UnderTest, FifoClear::Hard);
  EXPECT_EQ(model.ClickTest(TestButton::Single), ClickResult::NoRun);
  planHeld();
  EXPECT_EQ(detail.Lines().size(), detailLines);  // no clear
  EXPECT_EQ(recorder.runs, 0);
  // Each refusal tells the view to show the plan again.
  EXPECT_EQ(view.shown,
            (std::vector<ModelChange>{ModelChange::Clock, ModelChange::Lists, ModelChange::Lists,
                                      ModelChange::Lists, ModelChange::Lists, ModelChange::Options,
                                      ModelChange::Options, ModelChange::TestNumber}));
  model.SetOption(OperatorOption::VerboseLog, true);  // read live, not part of the plan
  EXPECT_TRUE(model.Option(OperatorOption::VerboseLog));
}

TEST_F(ProductionModelTest, EnterStartsTheRunAndTheFieldEmpties) {
  model.TypeSerial("SN-0");
  // Typing replaces the whole field and does not append, so the second call leaves just "SN-0042".
  model.TypeSerial("SN-0042");
  EXPECT_EQ(model.Serial(), "SN-0042");
  EXPECT_TRUE(model.Enabled(ProductionControl::SerialField));
  std::vector<bool> heldDuringRun;
  // The view calls this whenever the model processes messages, which lets the test look at the
  // field and type into it in the middle of a run.
  view.duringRun = [&] {
    heldDuringRun.push_back(model.Enabled(ProductionControl::SerialField));
    model.TypeSerial("SN-9999");  // held with the rest
  };
  EXPECT_EQ(model.EnterSerial(), ClickResult::RunHeld);
  // If the run processed no messages there would be no first entry to read, and the check of the
  // held field would prove nothing.
  ASSERT_FALSE(heldDuringRun.empty());
  EXPECT_FALSE(heldDuringRun.front());
  // An empty field shows two things: the run used up its serial, and "SN-9999" typed during the
  // run was not kept for the next one.
  EXPECT_EQ(model.Serial(), "");
  EXPECT_EQ(model.Banner(), kPass);
  EXPECT_EQ(result.Line(0), "Overall: PASS");
  ASSERT_EQ(recorder.named.size(), 1u);
  EXPECT_EQ(recorder.named[0].serial, "SN-0042");
  EXPECT_EQ(recorder.named[0].productionPlan, model.Production()->planIdentity);
  EXPECT_FALSE(recorder.named[0].retest);
  EXPECT_EQ(recorder.named[0].operatorName, std::nullopt);
  EXPECT_EQ(recorder.runs, 1);
  // The sequence button is the same scan.
  model.TypeSerial(" SN-0043 ");
  EXPECT_EQ(model.ClickTest(TestButton::Sequence), ClickResult::RunHeld);
  EXPECT_EQ(recorder.named.back().serial, "SN-0043");
}

TEST_F(ProductionModelTest, ASerialThatDoesNotMatchIsRefusedWithOneLine) {
  // The pattern has to cover the whole serial: "SN-00421" begins with a fitting "SN-0042" and is
  // still refused. A blank field counts as nothing scanned, so it gets its own line and not the
  // one about the pattern.
  const struct {
    std::string typed;
    std::string line;
  } cases[] = {
      {"SN-004", "Serial \"SN-004\" refused: a serial looks like SN-[0-9]{4}; no run."},
      {"SN-00421", "Serial \"SN-00421\" refused: a serial looks like SN-[0-9]{4}; no run."},
      {"  ", "No run: scan the board's serial first."},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(Scan(c.typed), ClickResult::NoRun) << c.typed;
    // The whole pane is compared, so each refusal must replace the line of the one before it. The
    // field is emptied as well, ready for the next scan.
    EXPECT_EQ(result.Lines(), std::vector<std::string>{c.line});
    EXPECT_EQ(model.Serial(), "");
  }
  EXPECT_EQ(recorder.runs, 0);
  EXPECT_TRUE(recorder.named.empty());
}

TEST_F(ProductionModelTest, ARetestIsSaidBeforeTheRunAndMarked) {
  // The entry holds the verdict, the time and the station of the last run. The retest line cuts
  // the time to the minute, so 06:04:46.123Z is shown as 06:04 UTC.
  recorder.earlier["SN-0007"] = {"FAIL", "2026-12-16T06:04:46.123Z", "bench-2"};
  EXPECT_EQ(Scan("SN-0007"), ClickResult::RunHeld);
  EXPECT_EQ(recorder.asked, std::vector<std::string>{"SN-0007"});
  EXPECT_EQ(result.Line(0), "Retest of SN-0007: last run FAIL on 2026-12-16 06:04 UTC at bench-2");
  EXPECT_EQ(result.Line(1), "Overall: PASS");
  // The retest line takes index 0 and pushes the overall verdict to index 1, while the top of the
  // view stays at 0.
  EXPECT_EQ(model.LastVerdictLines()->overall, 1);
  EXPECT_EQ(model.LastVerdictLines()->top, 0) << "the retest line stays in view with the verdict";
  ASSERT_EQ(recorder.named.size(), 1u);
  EXPECT_TRUE(recorder.named[0].retest);

  EXPECT_EQ(Scan("SN-0008"), ClickResult::RunHeld);  // a first run says nothing of the kind
  EXPECT_EQ(result.Line(0), "Overall: PASS");
  EXPECT_FALSE(recorder.named[1].retest);
}

TEST_F(ProductionModelTest, TheVerdictStaysOnTheBannerUntilTheNextScan) {
  EXPECT_EQ(Scan("SN-0001"), ClickResult::RunHeld);
  ASSERT_EQ(model.Banner(), kPass);
  // The board under test goes, and the next one comes: the verdict stays.
  model.station().library = std::make_shared<NoBoardsLibrary>();
  // A tick looks at the library in place at that moment, so each swap is followed by its own tick:
  // the first sees no boards, the second sees them again.
  model.DetectionTick();
  model.station().library =
      std::make_shared<sim::Bench>(sim::DefaultBenchConfig(sim::Timing::Ideal));
  model.DetectionTick();
  EXPECT_EQ(model.Banner(), kPass);
  view.shown.clear();
  // A refused scan also counts as the next scan: it runs nothing, yet it takes the old verdict off
  // the banner, so that PASS is not read as belonging to the new board.
  EXPECT_EQ(Scan("bad"), ClickResult::NoRun);
  EXPECT_EQ(model.Banner(), kIdle);
}

class AskedOperatorTest : public ProductionModelTest {
 protected:
  // There is no serial key here, so no pattern limits what may be scanned, and the name is the one
  // thing that can hold a run back.
  AskedOperatorTest() : ProductionModelTest({{"plan", "0"}, {"operator", "ask"}}) {}
};

TEST_F(AskedOperatorTest, NoRunWithoutTheOperatorsNameAndItChangesOnlyOnPurpose) {
  EXPECT_TRUE(model.Enabled(ProductionControl::OperatorField));
  EXPECT_FALSE(model.Enabled(ProductionControl::ChangeOperator));
  // The missing name refuses the run even though the serial itself would be accepted, as the same
  // scan shows further down.
  EXPECT_EQ(Scan("any serial"), ClickResult::NoRun);
  EXPECT_EQ(result.Lines(),
            std::vector<std::string>{"No run: the operator's name is needed first."});

  model.GiveOperatorName("   ");  // not a name
  EXPECT_EQ(model.OperatorName(), std::nullopt);
  model.GiveOperatorName(" Ana Ruiz ");
  EXPECT_EQ(model.OperatorName(), "Ana Ruiz");
  EXPECT_FALSE(model.Enabled(ProductionControl::OperatorField));
  EXPECT_TRUE(model.Enabled(ProductionControl::ChangeOperator));
  EXPECT_EQ(Scan("any serial"), ClickResult::RunHeld);  // no pattern: any serial
  EXPECT_EQ(recorder.named.back().operatorName, "Ana Ruiz");
  EXPECT_EQ(Scan("another"), ClickResult::RunHeld);
  EXPECT_EQ(recorder.named.back().operatorName, "Ana Ruiz");  // once per shift

  // Dropping the name closes the way to a run again until a new one is given.
  model.ChangeOperator();
  EXPECT_EQ(model.OperatorName(), std::nullopt);
  EXPECT_EQ(Scan("third"), ClickResult::NoRun);
}

TEST(OperatorModelWithoutProduction, TheSerialAndOperatorAreNotTaken) {
  MemoryPane result;
  MemoryPane detail{{"Memo1"}};
  OperatorModel model(
      {.library = std::make_shared<sim::Bench>(sim::DefaultBenchConfig(sim::Timing::Ideal))},
      result, detail);
  model.TypeSerial("SN-0001");
  model.GiveOperatorName("Ana");
  EXPECT_EQ(model.Serial(), "");
  EXPECT_EQ(model.OperatorName(), std::nullopt);
  // Without production settings Enter does not fall back to an ordinary run; it starts nothing.
  EXPECT_EQ(model.EnterSerial(), ClickResult::NoRun);
  for (const ProductionControl control :
       {ProductionControl::SerialField, ProductionControl::OperatorField,
        ProductionControl::ChangeOperator}) {
    EXPECT_FALSE(model.Enabled(control));
  }
}

}  // namespace
}  // namespace station::testing
