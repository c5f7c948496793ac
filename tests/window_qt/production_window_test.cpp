// Production mode in the Qt window: the plan shown held, the serial typed as a scanner types it
// with Enter starting the run, a refused serial, and the operator's name given once.
#include <QApplication>
#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QSignalSpy>
#include <QSlider>
#include <QTest>

#include <map>

#include "form_fixture.h"
#include "window_qt/test_number_edit.h"

namespace station::testing {
namespace {

// Runs a simulated test station in production mode and checks what an operator with a scanner
// sees. Every window is built from settings looked up in a fixed map of plan, checks, clock,
// serial pattern and operator rule, so a test varies just the operator rule. The form is then
// shown, made active and given one detection tick before keys go to its fields. Results are read
// from the model, the result pane and, in the fixture's tests, a spy on the signal that ends a run
// attempt. The last test builds its own form, since it needs the rule that asks for a name.
ProductionSettings Settings(std::string operatorRule) {
  const std::map<std::string, std::string> keys = {{"plan", "1,3"},
                                                   {"checks", "slow-dio"},
                                                   {"clock", "7"},
                                                   {"serial", "SN-[0-9]{4}"},
                                                   {"operator", std::move(operatorRule)}};
  // A key absent from the map reads as nullopt, like a setting nobody gave. The result is
  // dereferenced unchecked, so the map must hold values the reader accepts.
  return *ReadProductionSettings([&keys](const char* key) -> std::optional<std::string> {
            const auto found = keys.find(key);
            return found == keys.end() ? std::nullopt : std::optional<std::string>(found->second);
          }).settings;
}

std::unique_ptr<TMainForm> MakeProductionForm(const std::string& operatorRule) {
  FormSetup setup;
  setup.library = IdealDefaultBench();
  // Detection advances when a test ticks it, so the boards known do not depend on elapsed time.
  setup.detectionTimer = DetectionTimer::DrivenByCaller;
  setup.production = Settings(operatorRule);
  return std::make_unique<TMainForm>(std::move(setup));
}

// Shown and active, as the operator's window is: the focus can be read.
void ShowActive(TMainForm& form) {
  form.show();
  QApplication::setActiveWindow(&form);
  // Activation arrives through the event loop; without this wait hasFocus() could be false even on
  // the right field.
  EXPECT_TRUE(QTest::qWaitForWindowActive(&form));
  // Until a first tick no board is known, and a run would not start.
  form.CheckTimeTimerTick();
}

QStringList Items(const QListWidget& list) {
  QStringList items;
  for (int i = 0; i < list.count(); ++i) items << list.item(i)->text();
  return items;
}

class ProductionWindowTest : public ::testing::Test {
 protected:
  std::unique_ptr<TMainForm> form = MakeProductionForm("");
  // Built from form, so it must stay declared after it; it is also destroyed first.
  QSignalSpy finished{form.get(), &TMainForm::TestClickFinished};

  void SetUp() override { ShowActive(*form); }
  QLineEdit* serial() { return Control<QLineEdit>(*form, "SerialField"); }
};

TEST_F(ProductionWindowTest, ThePlanIsShownHeld) {
  const MainFormControls& c = form->controls();
  // Plan "1,3" takes those two of the four tests into the run list and leaves 0 and 2 available.
  EXPECT_EQ(Items(*c.RunList), (QStringList{"Test 1", "Test 3"}));
  EXPECT_EQ(Items(*c.TestsList), (QStringList{"Test 0", "Test 2"}));
  EXPECT_TRUE(c.CheckSlowDio->isChecked());
  EXPECT_FALSE(c.CheckDioConfig->isChecked());
  EXPECT_EQ(c.TrackBar1->value(), 7);
  // Compared for equality, so a control wrongly left open fails just as one wrongly held does.
  for (const station::Control control : kControls) {
    const bool open =
        control == station::Control::VerboseLog || control == station::Control::SequenceButton;
    EXPECT_EQ(ControlWidget(c, control)->isEnabled(), open) << CaptionOf(control);
  }
  EXPECT_TRUE(serial()->isEnabled());
  EXPECT_TRUE(serial()->hasFocus());
  EXPECT_TRUE(c.BlurbLabel->isHidden());                             // the fields take its place
  EXPECT_EQ(form->findChild<QLineEdit*>("OperatorField"), nullptr);  // not asked for
  // Fields inside the instruction panel, clear of the slider and of the test number.
  EXPECT_GE(serial()->geometry().top(), c.TrackBar1->geometry().bottom());
  EXPECT_LE(serial()->geometry().bottom(), c.TestNumber->geometry().top());
}

TEST_F(ProductionWindowTest, TypingASerialAndEnterStartsTheRun) {
  QTest::keyClicks(serial(), "SN-0042");
  EXPECT_EQ(form->model().Serial(), "SN-0042");
  QTest::keyClick(serial(), Qt::Key_Return);
  // The run completes inside keyClick, so the signal is already counted without waiting; the
  // assert guards the at(0) below.
  ASSERT_EQ(finished.count(), 1);
  EXPECT_TRUE(finished.at(0).at(0).toBool());
  EXPECT_EQ(form->model().Banner(), kPass);
  EXPECT_EQ(form->station().log.ResultPane().Line(0), "Overall: PASS");
  EXPECT_EQ(serial()->text(), "");  // ready for the next board
  EXPECT_TRUE(serial()->hasFocus());
  EXPECT_TRUE(serial()->isEnabled());
}

TEST_F(ProductionWindowTest, ARefusedSerialSaysWhyAndStartsNoRun) {
  QTest::keyClicks(serial(), "XY-1");
  // The keypad's Enter here, the main Return key elsewhere: both must submit the serial.
  QTest::keyClick(serial(), Qt::Key_Enter);
  // A refused attempt also emits the signal, carrying false.
  ASSERT_EQ(finished.count(), 1);
  EXPECT_FALSE(finished.at(0).at(0).toBool());
  // The whole pane is compared, so even one line from a started run would fail this.
  EXPECT_EQ(form->station().log.ResultPane().Lines(),
            std::vector<std::string>{
                "Serial \"XY-1\" refused: a serial looks like SN-[0-9]{4}; no run."});
  // Cleared, so the next scan does not append to the refused text.
  EXPECT_EQ(serial()->text(), "");
}

TEST(ProductionWindowOperator, TheNameIsGivenOnceAndChangedOnlyWithItsButton) {
  const auto form = MakeProductionForm("ask");
  ShowActive(*form);
  auto* name = Control<QLineEdit>(*form, "OperatorField");
  auto* change = Control<QPushButton>(*form, "ChangeOperator");
  auto* serial = Control<QLineEdit>(*form, "SerialField");
  EXPECT_TRUE(name->hasFocus());
  EXPECT_FALSE(change->isEnabled());
  // Sent straight to the serial field although the name has the focus. The serial fits the
  // pattern, so the missing name is what stops the run.
  QTest::keyClicks(serial, "SN-0001");
  QTest::keyClick(serial, Qt::Key_Return);
  EXPECT_EQ(form->station().log.ResultPane().Lines(),
            std::vector<std::string>{"No run: the operator's name is needed first."});

  QTest::keyClicks(name, "Ana Ruiz");
  QTest::keyClick(name, Qt::Key_Return);
  EXPECT_EQ(form->model().OperatorName(), "Ana Ruiz");
  EXPECT_TRUE(name->isReadOnly());  // shown, not open to a stray key
  EXPECT_TRUE(change->isEnabled());
  EXPECT_TRUE(serial->hasFocus());
  // The serial refused before now runs to a pass, with the name as the only difference.
  QTest::keyClicks(serial, "SN-0001");
  QTest::keyClick(serial, Qt::Key_Return);
  EXPECT_EQ(form->model().Banner(), kPass);

  change->click();
  // The old name is dropped at the click, not when a new one is entered, so it cannot carry over
  // to the next operator's run.
  EXPECT_EQ(form->model().OperatorName(), std::nullopt);
  EXPECT_FALSE(name->isReadOnly());
  EXPECT_TRUE(name->hasFocus());
}

}  // namespace
}  // namespace station::testing
