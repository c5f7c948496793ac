// What the window shows around a run: held controls that look held, keys that go nowhere while the
// run holds the window, the focus afterwards, and the verdict in view once the run has ended.
#include <QApplication>
#include <QCheckBox>
#include <QImage>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSlider>
#include <QTest>
#include <QTimer>

#include "form_fixture.h"
#include "sim/fault_builders.h"
#include "window_qt/run_controls_hold.h"
#include "window_qt/text_pane/text_pane.h"

namespace station::testing {
namespace {

constexpr DeviceIndex kUut = 1;

std::shared_ptr<sim::Bench> BenchWith(std::vector<sim::Fault> faults) {
  sim::BenchConfig config = sim::DefaultBenchConfig(sim::Timing::Ideal);
  config.faults = std::move(faults);
  return std::make_shared<sim::Bench>(std::move(config));
}

class RunViewTest : public ::testing::Test {
 protected:
  void Open(std::shared_ptr<sim::Bench> library) {
    bench = std::move(library);
    form = MakeForm(bench);
    form->show();
    QApplication::setActiveWindow(form.get());
    ASSERT_TRUE(QTest::qWaitForWindowActive(form.get()));
    form->CheckTimeTimerTick();
  }
  const MainFormControls& C() { return form->controls(); }

  std::shared_ptr<sim::Bench> bench;
  std::unique_ptr<TMainForm> form;
};

TEST_F(RunViewTest, EveryHeldControlLooksHeld) {
  Open(IdealDefaultBench());
  for (QWidget* control : RunSetupControls(C())) {
    SCOPED_TRACE(control->objectName().toStdString());
    const QImage enabled = control->grab().toImage();
    control->setEnabled(false);
    const QImage held = control->grab().toImage();
    control->setEnabled(true);
    EXPECT_NE(enabled, held);
  }
}

TEST_F(RunViewTest, KeysDuringARunReachNoControlAndTheFocusComesBackAfterIt) {
  Open(IdealDefaultBench());
  auto* run = C().RunSingleTest;
  run->setFocus();
  C().Memo1->SelectAll();  // a key into the selection would replace the operator's whole log
  const std::vector<std::string> detailBefore = form->station().log.DetailPane().Lines();
  QWidget* focusDuringRun = run;
  QTimer::singleShot(0, form.get(), [&] {
    focusDuringRun = QApplication::focusWidget();
    // A scanner types into whatever has the focus, or the pane the operator clicked into.
    QWidget* target = focusDuringRun != nullptr ? focusDuringRun : form.get();
    QTest::keyClicks(target, "SN-0042");
    QTest::keyClick(target, Qt::Key_Return);
    QTest::keyClicks(C().Memo1, "x");
    QTest::keyClick(C().Memo1, Qt::Key_Delete);
    QTest::keyClick(C().TrackBar1, Qt::Key_End);
    QTest::keyClick(C().VerboseLog, Qt::Key_Space);
  });
  run->click();

  EXPECT_EQ(focusDuringRun, nullptr)
      << "the focus moved on to " << focusDuringRun->objectName().toStdString();
  const std::vector<std::string> detail = form->station().log.DetailPane().Lines();
  ASSERT_GE(detail.size(), detailBefore.size());
  EXPECT_TRUE(std::equal(detailBefore.begin(), detailBefore.end(), detail.begin()))
      << "the operator's log was typed into";
  EXPECT_EQ(C().TrackBar1->value(), 1);
  EXPECT_FALSE(C().VerboseLog->isChecked());
  EXPECT_EQ(form->station().log.ResultPane().Line(0), "Overall: PASS");
  EXPECT_EQ(QApplication::focusWidget(), run);
}

TEST_F(RunViewTest, AButtonDisabledByAScanGivesTheFocusToNoControlAndGetsItBack) {
  Open(IdealDefaultBench());
  auto* sequence = C().TestNewButton;
  C().CheckSlowDio->setChecked(true);
  sequence->setFocus();
  sequence->click();
  ASSERT_EQ(QApplication::focusWidget(), sequence);

  bench->Unplug(kUut);
  form->CheckTimeTimerTick();
  EXPECT_FALSE(sequence->isEnabled());
  EXPECT_EQ(QApplication::focusWidget(), nullptr) << "an arrow key on the slider clears the pane";
  QTest::keyClick(form.get(), Qt::Key_Left);
  EXPECT_EQ(form->station().log.ResultPane().Line(0), "Overall: PASS");

  bench->Plug(sim::BoardSpec{kUut, sim::kUnderTestProductId, {}});
  form->CheckTimeTimerTick();
  EXPECT_TRUE(sequence->isEnabled());
  EXPECT_EQ(QApplication::focusWidget(), sequence);
}

// The rows of the result pane in view: its first and last visible line.
std::pair<int, int> LinesInView(QPlainTextEdit& pane) {
  const QRect area = pane.viewport()->rect();
  return {pane.cursorForPosition(area.topLeft() + QPoint(1, 1)).blockNumber(),
          pane.cursorForPosition(area.bottomLeft() + QPoint(1, -1)).blockNumber()};
}

TEST_F(RunViewTest, AtTheEndOfARunItsVerdictIsInView) {
  // A reference input stuck low, caught by every stream test it reads in: far more lines than
  // the pane shows.
  Open(BenchWith({sim::InputStuckFault(0, 0x1, 0)}));
  for (const char* test : {"Test 0", "Test 1", "Test 2", "Test 3"}) {
    form->model().Select(TestList::Available, test);
    form->model().MoveSelected(TestList::Available);
  }
  C().TestNewButton->click();
  QPlainTextEdit& pane = *C().ResultMemo;
  const std::optional<VerdictLines> verdict = form->model().LastVerdictLines();
  ASSERT_TRUE(verdict.has_value());
  ASSERT_TRUE(verdict->firstFail.has_value());
  const auto [top, bottom] = LinesInView(pane);
  ASSERT_LT(bottom + 1, pane.document()->blockCount()) << "the pane must be longer than its view";
  EXPECT_LE(top, verdict->overall);
  EXPECT_GE(bottom, *verdict->firstFail);

  // Lines that come after the verdict do not scroll it away.
  form->station().log.LogLine("late line");
  EXPECT_EQ(LinesInView(pane).first, top);
}

}  // namespace
}  // namespace station::testing
