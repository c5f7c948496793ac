// A click on a test button through the window, input given while the run holds the window, and a
// close asked for while the run goes on.
#include <QApplication>
#include <QCheckBox>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QListWidget>
#include <QMouseEvent>
#include <QPushButton>
#include <QSignalSpy>
#include <QSlider>
#include <QTest>
#include <QTimer>
#include <algorithm>

#include "form_fixture.h"
#include "window_qt/run_controls_hold.h"
#include "window_qt/test_number_edit.h"

namespace station::testing {
namespace {

class RunClickTest : public ::testing::Test {
 protected:
  std::unique_ptr<TMainForm> form = MakeForm(IdealDefaultBench());
  Station& station = form->station();
  QSignalSpy finished{form.get(), &TMainForm::TestClickFinished};

  void Click(const char* button) { Control<QPushButton>(*form, button)->click(); }
};

TEST_F(RunClickTest, ASingleTestRunEndsWithItsVerdictAndRestartsDetection) {
  form->CheckTimeTimerTick();
  Click("RunSingleTest");
  ASSERT_EQ(finished.count(), 1);
  EXPECT_TRUE(finished.at(0).at(0).toBool());
  EXPECT_EQ(station.StatusShown, kPass);
  EXPECT_EQ(station.log.ResultPane().Line(0), "Overall: PASS");
  EXPECT_TRUE(form->IsCheckTimeEnabled());
}

TEST_F(RunClickTest, AClickWithoutBoardsStartsNoRun) {
  Click("RunSingleTest");  // before the first tick no board is known
  ASSERT_EQ(finished.count(), 1);
  EXPECT_FALSE(finished.at(0).at(0).toBool());
  EXPECT_EQ(station.log.ResultPane().Lines(),
            std::vector<std::string>{"No reference board found."});
  EXPECT_EQ(station.StatusShown, kIdle);
}

TEST_F(RunClickTest, CloseDuringARunTakesEffectWhenTheRunHasEnded) {
  form->show();
  form->CheckTimeTimerTick();
  // Delivered while the run processes its window messages.
  bool closeSeenDuringRun = false;
  QString titleDuringRun;
  const QString title = form->windowTitle();
  QTimer::singleShot(0, form.get(), [&] {
    closeSeenDuringRun = station.runInProgress;
    form->close();
    titleDuringRun = form->windowTitle();
    form->close();  // asked twice, said once
  });
  Click("RunSingleTest");
  EXPECT_TRUE(closeSeenDuringRun);
  // The wait is told at once, on the window and to the desktop, first where a shortened caption
  // still shows it.
  EXPECT_EQ(titleDuringRun, QString::fromUtf8("Closing when this run ends \u2014 ") + title);
  EXPECT_EQ(form->windowTitle(), titleDuringRun);
  EXPECT_EQ(QGuiApplication::applicationDisplayName(), titleDuringRun);
  EXPECT_EQ(station.log.ResultPane().Line(0), "Overall: PASS");  // not cut short
  EXPECT_FALSE(form->isVisible());
}

// Posts a double click and an Enter on a button once the verdict is on the banner: from then on the
// run handles no window messages, so they wait in the queue as the operator's input does while the
// slow DIO stage holds the window.
class InputDuringTheRun : public QObject {
 public:
  InputDuringTheRun(QWidget& banner, QPushButton& button, const Station& station)
      : banner_(banner), button_(button), station_(station) {
    banner_.installEventFilter(this);
  }
  bool posted = false;

  bool eventFilter(QObject* watched, QEvent* event) override {
    if (watched == &banner_ && event->type() == QEvent::PaletteChange && station_.runInProgress &&
        banner_.palette().color(QPalette::Window) != QColor(0, 0, 255) && !posted) {
      posted = true;
      const QPointF at = QRectF(button_.rect()).center();
      for (const QEvent::Type type : {QEvent::MouseButtonPress, QEvent::MouseButtonRelease,
                                      QEvent::MouseButtonDblClick, QEvent::MouseButtonRelease}) {
        QCoreApplication::postEvent(
            &button_,
            new QMouseEvent(type, at, button_.mapToGlobal(at), Qt::LeftButton,
                            type == QEvent::MouseButtonRelease ? Qt::NoButton : Qt::LeftButton,
                            Qt::NoModifier));
      }
      QCoreApplication::postEvent(&button_,
                                  new QKeyEvent(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier));
    }
    return false;
  }

 private:
  QWidget& banner_;
  QPushButton& button_;
  const Station& station_;
};

TEST_F(RunClickTest, InputGivenWhileTheRunHeldTheWindowStartsNoRunAfterIt) {
  form->show();
  form->CheckTimeTimerTick();
  auto* button = Control<QPushButton>(*form, "RunSingleTest");
  InputDuringTheRun input(*Control<QWidget>(*form, "PassFailLabel"), *button, station);
  Click("RunSingleTest");
  ASSERT_TRUE(input.posted);
  QCoreApplication::processEvents();
  EXPECT_EQ(finished.count(), 1);
  EXPECT_FALSE(button->isDown());

  // Input given after the run acts as always.
  QTest::mouseClick(button, Qt::LeftButton);
  EXPECT_EQ(finished.count(), 2);
}

// Clicks during a run once cleared a FIFO under the running stream (a lock-up 32 s later) and
// re-clocked the plan in use; now every control but VerboseLog is shown disabled while the run
// holds it, and its handler refuses whatever reaches it anyway.
TEST_F(RunClickTest, DuringARunTheOperatorsControlsChangeNothingButVerboseLog) {
  form->show();
  QApplication::setActiveWindow(form.get());
  ASSERT_TRUE(QTest::qWaitForWindowActive(form.get()));
  form->CheckTimeTimerTick();
  const MainFormControls& c = form->controls();
  auto* run = Control<QPushButton>(*form, "RunSingleTest");
  run->setFocus();
  const TestPlan planBefore = station.plan;
  std::vector<QString> enabledDuringRun;
  bool verboseDuringRun = false;
  QTimer::singleShot(0, form.get(), [&] {
    ASSERT_TRUE(station.runInProgress);
    for (QWidget* control : RunSetupControls(c)) {
      if (control->isEnabled()) enabledDuringRun.push_back(control->objectName());
    }
    for (QPushButton* button : {c.ClearRefFIFO, c.ClearUutFIFO, c.ClrRefHard, c.ClrUUTHard,
                                c.AddButton, c.SubButton, c.TestNewButton}) {
      QTest::mouseClick(button, Qt::LeftButton);
    }
    for (QCheckBox* box : {c.CheckDioConfig, c.CheckSlowDio, c.CheckFifoSize}) {
      QTest::mouseClick(box, Qt::LeftButton);
    }
    QTest::mouseClick(c.TestsList->viewport(), Qt::LeftButton, {}, QPoint(5, 5));
    QTest::keyClick(c.TrackBar1, Qt::Key_End);
    QTest::keyClicks(c.TestNumber, "3");
    // Handlers reached without the widgets, as a queued signal would.
    form->ClearRefFIFOClick(c.ClearUutFIFO);
    form->ClrRefHardClick(c.ClrRefHard);
    form->AddButtonClick();
    form->TrackBar1Change(c.TrackBar1);
    QTest::mouseClick(c.VerboseLog, Qt::LeftButton);
    verboseDuringRun = station.verboseLog->load();
  });
  Click("RunSingleTest");

  EXPECT_EQ(enabledDuringRun, std::vector<QString>{});
  EXPECT_TRUE(verboseDuringRun);
  const auto lines = station.log.ResultPane().Lines();
  EXPECT_EQ(lines.front(), "Overall: PASS");  // the pane was not cleared under the run
  const auto detail = station.log.DetailPane().Lines();
  EXPECT_EQ(std::count_if(detail.begin(), detail.end(),
                          [](const std::string& line) { return line.rfind("Clearing", 0) == 0; }),
            0);
  EXPECT_EQ(c.TrackBar1->value(), 1);
  for (std::size_t n = 0; n < planBefore.size(); ++n) {
    EXPECT_EQ(station.plan[n].WriterClockMHz, planBefore[n].WriterClockMHz) << n;
    EXPECT_EQ(station.plan[n].ReaderClockMHz, planBefore[n].ReaderClockMHz) << n;
  }
  EXPECT_EQ(c.RunList->count(), 0);
  EXPECT_FALSE(c.CheckDioConfig->isChecked() || c.CheckSlowDio->isChecked() ||
               c.CheckFifoSize->isChecked());
  EXPECT_EQ(c.TestNumber->text(), "0");

  // After the run every control is back as it was, the focus on the button that was clicked.
  for (QWidget* control : RunSetupControls(c))
    EXPECT_TRUE(control->isEnabled()) << control->objectName().toStdString();
  EXPECT_EQ(QApplication::focusWidget(), run);
  QTest::mouseClick(c.ClearUutFIFO, Qt::LeftButton);
  EXPECT_EQ(station.log.DetailPane().Lines().back(), "Clearing Board Under Test (1) FIFO");
}

TEST_F(RunClickTest, ACloseWithoutARunIsImmediate) {
  form->show();
  EXPECT_TRUE(form->close());
  EXPECT_FALSE(form->isVisible());
}

}  // namespace
}  // namespace station::testing
